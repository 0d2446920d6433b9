// Feeds arbitrary bytes to the measurement file reader; a read that
// succeeds must write back and read again to the same patches.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "updater/data/MeasurementSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (in == nullptr) return 0;
    auto set = std::make_unique<tvx::MeasurementSet>();
    const int ok = tvx::ReadMeasurementSet(in, *set);
    std::fclose(in);
    if (ok != 1) return 0;
    if (set->count < 1 || set->count > tvx::kMaxPatches) std::abort();
    // A decimal beyond the float range reads as infinity, which the value
    // check refuses with its name; written back as "inf" it is no number
    // of the format, so only finite sets must survive the round trip.
    for (int p = 0; p < set->count; ++p) {
        for (const float value : set->xyz[p])
            if (!std::isfinite(value)) return 0;
    }

    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* out = open_memstream(&text, &length);
    if (out == nullptr) return 0;
    const int written = tvx::WriteMeasurementSet(out, *set);
    std::fclose(out);
    if (written != 1) std::abort();
    std::FILE* again = fmemopen(text, length, "rb");
    auto copy = std::make_unique<tvx::MeasurementSet>();
    if (again == nullptr || tvx::ReadMeasurementSet(again, *copy) != 1) std::abort();
    std::fclose(again);
    std::free(text);
    if (copy->count != set->count || std::memcmp(copy->cmyk, set->cmyk, sizeof(set->cmyk[0]) * set->count) != 0) {
        std::abort();
    }
    return 0;
}
