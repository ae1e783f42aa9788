#pragma once
// Rng: the generator's own random stream (SplitMix64, Steele, Lea and Flood, "Fast splittable
// pseudorandom number generators", 2014), so the same seed gives the same sound on every build.

#include <cstdint>

namespace sfxgen {

class Rng {
public:
    /// A stream that starts from the seed.
    explicit Rng(uint64_t seed) : state_(seed) {}
    /// The next 64 random bits.
    uint64_t NextBits();
    /// A uniform number in [0, 1).
    double Uniform();
    /// A uniform number in [-1, 1): white noise.
    double Bipolar() { return Uniform() * 2.0 - 1.0; }
    /// A uniform number in [low, high).
    double Range(double low, double high) { return low + (high - low) * Uniform(); }

private:
    uint64_t state_;
};

} // namespace sfxgen
