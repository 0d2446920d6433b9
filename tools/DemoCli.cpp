#include <cstdio>

#include "tools/CliCommands.h"

namespace tvx::cli {

int DemoData(const std::vector<std::string>&)
{
    std::fputs("tonivex-cli: demo-data is not available in this build\n", stderr);
    return 1;
}

}  // namespace tvx::cli
