#include "tools/press/PatchSampler.h"

#include <algorithm>
#include <random>

namespace tvx {

std::vector<CmykBytes> RandomPatches(int count, std::uint32_t seed, int maxTotalInk)
{
    std::vector<CmykBytes> patches;
    // Byte sum limit: 255 per 100 %, rounded down so no patch exceeds the limit.
    int byteLimit = maxTotalInk * 255 / 100;
    if (count <= 0 || byteLimit < 0) return patches;
    patches.reserve(count);
    // Drawing each ink below the limit keeps at least 1 in 24 draws inside
    // it, however low the limit; at 100 % and above the range is all 256
    // values, which the raw 32-bit output covers without bias.
    std::uint32_t range = static_cast<std::uint32_t>(std::min(byteLimit, 255)) + 1;
    std::mt19937 engine(seed);
    while (static_cast<int>(patches.size()) < count) {
        CmykBytes p;
        int sum = 0;
        for (std::uint8_t& v : p) {
            v = static_cast<std::uint8_t>(engine() % range);
            sum += v;
        }
        if (sum <= byteLimit) patches.push_back(p);
    }
    return patches;
}

}  // namespace tvx
