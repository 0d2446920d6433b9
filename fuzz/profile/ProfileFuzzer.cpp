// Feeds arbitrary bytes to the profile reader and the rewriter, through
// files as the update command does. A profile the rewriter accepts must
// come out as a profile that reads back.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "color/Lattice.h"
#include "updater/icc/Rewriter.h"

namespace {

using namespace tvx;

struct FixedInputs {
    std::vector<std::uint8_t> curves = std::vector<std::uint8_t>(kCurveBufferSize);
    std::vector<ColorTriple> grid = std::vector<ColorTriple>(kGridBufferSize);
    FixedInputs()
    {
        // Curves that never reach 255 (the inverse's fallback) and
        // corrections large enough to clip.
        for (int i = 0; i < kCurveBufferSize; ++i)
            curves[i] = static_cast<std::uint8_t>((i % 256) * (180 + i / 256 * 9) / 255);
        for (int n = 0; n < kGridSize; ++n) grid[n] = ColorTriple{{float(n % 23) - 11, float(n % 301) - 150, 3.5f}};
    }
};

void CheckReadsBack(const char* bytes, std::size_t length)
{
    ProfileImage again;
    if (ReadProfileImage(reinterpret_cast<const std::uint8_t*>(bytes), length, again) != kImageOk) std::abort();
}

// An updated profile also has no two tags that overlap without being exact
// twins, whatever the base profile shared.
void CheckUpdated(const char* bytes, std::size_t length)
{
    ProfileImage again;
    if (ReadProfileImage(reinterpret_cast<const std::uint8_t*>(bytes), length, again) != kImageOk) std::abort();
    if (CheckTagLayout(again) != kImageOk) std::abort();
}

void RewriteThroughFiles(const std::uint8_t* data, std::size_t size, const Preferences& prefs)
{
    static const FixedInputs inputs;
    std::FILE* base = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    char* written = nullptr;
    std::size_t length = 0;
    std::FILE* output = open_memstream(&written, &length);
    if (base != nullptr && output != nullptr) {
        const std::tm now{};
        const int result =
            RewriteProfile({CurveView(inputs.curves), GridView(inputs.grid)}, base, output, "C:\\Fuzz\\Fuzzed.new.icm",
                           ColorTriple{{96.4f, 100.0f, 82.5f}}, OptionsOf(prefs), now);
        std::fflush(output);
        if (result == kRewriteOk) CheckUpdated(written, length);
        if (result != kRewriteOk && result != kRewriteFailed && result != kRewriteNoMemory) std::abort();
    }
    if (base != nullptr) std::fclose(base);
    if (output != nullptr) std::fclose(output);
    std::free(written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    ProfileImage image;
    if (ReadProfileImage(data, size, image) != kImageOk) return 0;
    std::vector<std::uint8_t> bytes;
    if (WriteProfileImage(image, bytes) == kImageOk)
        CheckReadsBack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Preferences grid;  // 35-colour chart, curve set 1: grid correction, 16-bit re-index, media white
    Preferences custom;
    custom.chartKind = kCustomChart;
    custom.curveSet = 0;  // input tables through the inverse curves
    RewriteThroughFiles(data, size, grid);
    RewriteThroughFiles(data, size, custom);
    return 0;
}
