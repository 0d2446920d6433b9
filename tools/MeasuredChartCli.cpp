#include <cstdio>

#include "tools/CliCommands.h"
#include "updater/app/MeasuredChartUpdate.h"

namespace tvx::cli {

bool LoadMeasuredChartFiles(const std::string& path, const std::string* referencePath, UpdateSession& session)
{
    std::string message;
    std::string note;
    const bool loaded = LoadMeasuredChart(path, session, message, note) &&
                        (referencePath == nullptr || LoadChartReference(*referencePath, session, message));
    if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    if (!loaded) std::fprintf(stderr, "%s\n", message.c_str());
    return loaded;
}

}  // namespace tvx::cli
