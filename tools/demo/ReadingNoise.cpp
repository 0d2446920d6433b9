#include "tools/demo/ReadingNoise.h"

#include <cmath>

namespace tvx {

namespace {

// SplitMix64: a small generator whose sequence is the same on every
// platform, unlike the standard library's distributions.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : state(seed) {}

    double Uniform()  // in (0, 1)
    {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;
    }

    // Box-Muller; one of the pair is enough here.
    double Normal()
    {
        constexpr double kTwoPi = 6.283185307179586;
        return std::sqrt(-2.0 * std::log(Uniform())) * std::cos(kTwoPi * Uniform());
    }

private:
    std::uint64_t state;
};

}  // namespace

void AddReadingNoise(MeasurementSet& set, const ReadingNoise& noise, int reading)
{
    Draws draws(noise.seed * 1000003u + static_cast<std::uint64_t>(reading));
    for (int p = 0; p < set.count; ++p) {
        for (int i = 0; i < 3; ++i) {
            // Drawn for the paper too, so that switching its noise on or off
            // leaves every other patch's errors as they were.
            const double error = noise.relative * draws.Normal();
            if (p == 0 && !noise.paper) continue;
            set.xyz[p][i] = static_cast<float>(set.xyz[p][i] * (1.0 + error));
        }
    }
}

}  // namespace tvx
