#include "instrument/sim/ReadingSource.h"

namespace tvx::sim {

namespace {

// The configured readings in order; once they run out, either from the
// start again or the last one over and over.
class ListSource : public ReadingSource {
public:
    ListSource(std::vector<std::vector<float>> readings, ReadingsEnd end) : readings(std::move(readings)), end(end) {}

    std::vector<float> Next(int) override
    {
        if (next == readings.size()) next = end == ReadingsEnd::Cycle ? 0 : readings.size() - 1;
        return readings[next++];
    }

private:
    std::vector<std::vector<float>> readings;
    ReadingsEnd end;
    std::size_t next = 0;
};

// Unprinted paper: the D50 white on the instrument's scale (white Y = 1),
// or no density at all above paper.
class WhiteSource : public ReadingSource {
public:
    std::vector<float> Next(int dataType) override
    {
        if (dataType == 4) return {0.0f, 0.0f, 0.0f, 0.0f};
        return {0.9643f, 1.0f, 0.8251f};
    }
};

}  // namespace

std::unique_ptr<ReadingSource> MakeReadingSource(const SimConfig& config)
{
    if (config.readings.empty()) return std::make_unique<WhiteSource>();
    return std::make_unique<ListSource>(config.readings, config.readingsEnd);
}

}  // namespace tvx::sim
