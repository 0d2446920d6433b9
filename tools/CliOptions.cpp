#include <algorithm>
#include <cstdio>

#include "tools/CliCommands.h"
#include "updater/data/MessageTable.h"

namespace tvx::cli {

bool Options::Parse(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                    const std::vector<std::string>& flags, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            positional.push_back(arg);
            continue;
        }
        if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            values.emplace_back(arg, "");
        } else if (std::find(valued.begin(), valued.end(), arg) != valued.end()) {
            if (i + 1 >= args.size()) {
                error = "option " + arg + " needs a value";
                return false;
            }
            values.emplace_back(arg, args[++i]);
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

bool Options::Has(const std::string& name) const
{
    return std::any_of(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
}

std::string Options::Get(const std::string& name) const
{
    // The last occurrence wins, as with most command-line tools.
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        if (it->first == name) return it->second;
    }
    return "";
}

std::vector<std::string> Options::GetAll(const std::string& name) const
{
    std::vector<std::string> all;
    for (const auto& [option, value] : values) {
        if (option == name) all.push_back(value);
    }
    return all;
}

int UsageError(const std::string& text)
{
    std::fprintf(stderr, "tonivex-cli: %s (see tonivex-cli --help)\n", text.c_str());
    return 1;
}

bool ReadMeasurements(const std::string& path, int kind, MeasurementSet& set)
{
    const LoadResult loaded = LoadMeasurementFile(path, kind, set);
    if (loaded != LoadResult::Ok) std::fprintf(stderr, "%s\n", LoadFailureText(loaded));
    return loaded == LoadResult::Ok;
}

}  // namespace tvx::cli
