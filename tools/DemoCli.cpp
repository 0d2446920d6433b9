#include <cstdio>

#include "tools/CliCommands.h"
#include "tools/demo/DemoData.h"

namespace tvx::cli {

int DemoData(const std::vector<std::string>& args)
{
    Options options;
    std::string error;
    if (!options.Parse(args, {"--press-data"}, {"--lut16"}, error)) return UsageError(error);
    if (options.positional.size() != 1) return UsageError("demo-data needs one folder");
    DemoOptions demo;
    demo.lut16 = options.Has("--lut16");
    if (options.Has("--press-data")) demo.pressDataFolder = options.Get("--press-data");
    std::vector<std::string> notes;
    const int result = WriteDemoData(options.positional.front(), demo, notes, error);
    for (const std::string& note : notes) std::fprintf(stderr, "tonivex-cli: %s\n", note.c_str());
    if (result != 1) {
        std::fprintf(stderr, "tonivex-cli: demo-data: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace tvx::cli
