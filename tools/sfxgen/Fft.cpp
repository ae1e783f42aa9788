/*
 * Reorders the values by bit-reversed index, then merges ever longer sub-transforms in the same
 * array, so no second buffer is needed.
 */
#include "tools/sfxgen/Fft.h"

#include <numbers>
#include <utility>

namespace sfxgen {

bool Fft::Transform(std::vector<std::complex<double>>& values) {
    size_t n = values.size();
    if (n < 2 || (n & (n - 1)) != 0) return false;

    // bit-reversal permutation
    for (size_t i = 1, j = 0; i < n; ++i) {
        // j counts with its bits reversed: for n = 8 it runs 4, 2, 6, 1, 5, 3, 7 as i goes from 1
        // to 7.
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Testing i < j swaps each pair once; without it the second visit would undo the first.
        if (i < j) std::swap(values[i], values[j]);
    }
    // butterflies, doubling the span each pass
    for (size_t span = 2; span <= n; span <<= 1) {
        // The negative angle makes this the forward transform; the result is not scaled by 1/n.
        double angle = -2.0 * std::numbers::pi / static_cast<double>(span);
        std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t start = 0; start < n; start += span) {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < span / 2; ++k) {
                std::complex<double> even = values[start + k];
                std::complex<double> odd = values[start + k + span / 2] * w;
                values[start + k] = even + odd;
                values[start + k + span / 2] = even - odd;
                w *= step;
            }
        }
    }
    return true;
}

} // namespace sfxgen
