// Feeds arbitrary bytes to the CGATS reader, matched to the 35-colour chart
// and to the smallest custom chart; a set that reads must write as CGATS
// and read back to the same device values.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "updater/data/CgatsFile.h"

namespace {

void Check(std::string_view text, const tvx::ChartLayout& layout)
{
    auto set = std::make_unique<tvx::MeasurementSet>();
    std::string message;
    if (tvx::ReadCgatsMeasurements(text, layout, "chart", *set, message) != 1) {
        if (message.empty()) std::abort();
        return;
    }
    if (set->count != layout.count) std::abort();

    char* written = nullptr;
    std::size_t length = 0;
    std::FILE* out = open_memstream(&written, &length);
    if (out == nullptr) return;
    const int ok = tvx::WriteCgatsMeasurementSet(out, *set);
    std::fclose(out);
    auto copy = std::make_unique<tvx::MeasurementSet>();
    if (ok != 1 || tvx::ReadCgatsMeasurements(std::string_view(written, length), layout, "chart", *copy, message) != 1)
        std::abort();
    std::free(written);
    if (std::memcmp(copy->cmyk, set->cmyk, sizeof(set->cmyk[0]) * set->count) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto layouts = [] {
        auto preferences = std::make_unique<tvx::Preferences>();
        tvx::SetDefaultPreferences(*preferences);
        auto pair = std::make_unique<tvx::ChartLayout[]>(2);
        tvx::ChartLayoutForKind(tvx::kChart35, *preferences, pair[0]);
        preferences->levelCounts[0] = preferences->levelCount = 2;
        preferences->levels[0][1] = 100;
        tvx::ChartLayoutForKind(tvx::kCustomChart, *preferences, pair[1]);
        return pair;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check(text, layouts[0]);
    Check(text, layouts[1]);
    return 0;
}
