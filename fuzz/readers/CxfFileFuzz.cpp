// Feeds arbitrary bytes to the CxF3 reader: a file that fails says why,
// and one that reads gives at least one patch with finite XYZ.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "updater/data/CxfFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<tvx::CgatsPatch> patches;
    std::string message;
    if (tvx::ReadCxfPatches(text, patches, message) != 1) {
        if (message.empty()) std::abort();
        return 0;
    }
    if (patches.empty() || !message.empty()) std::abort();
    for (const tvx::CgatsPatch& patch : patches) {
        for (const double value : patch.xyz) {
            if (!std::isfinite(value)) std::abort();
        }
    }
    return 0;
}
