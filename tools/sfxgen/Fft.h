#pragma once
// Fft: an in-place iterative radix-2 Cooley–Tukey transform, enough for measuring sounds.

#include <complex>
#include <vector>

namespace sfxgen {

class Fft {
public:
    /// Transforms the values in place; the size must be a power of two (others are left unchanged, false).
    static bool Transform(std::vector<std::complex<double>>& values);
};

} // namespace sfxgen
