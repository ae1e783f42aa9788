/*
 * Derives the coefficients of three filter shapes and applies them one sample at a time, each
 * output combining the current input with the last two inputs and outputs.
 */
#include "tools/sfxgen/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfxgen {
namespace {

// the angular frequency, kept below Nyquist so a swept filter never turns unstable
double Omega(double hz, double sampleRate) {
    double limited = std::clamp(hz, 1.0, sampleRate * 0.49);
    return 2.0 * std::numbers::pi * limited / sampleRate;
}

} // namespace

// Dividing by a0 scales the leading feedback coefficient to 1, so Process needs no division.
void Biquad::SetNormalized(double b0, double b1, double b2, double a0, double a1, double a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::SetLowPass(double cutoffHz, double q, double sampleRate) {
    double w = Omega(cutoffHz, sampleRate);
    double alpha = std::sin(w) / (2.0 * q);
    double c = std::cos(w);
    SetNormalized((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void Biquad::SetHighPass(double cutoffHz, double q, double sampleRate) {
    double w = Omega(cutoffHz, sampleRate);
    double alpha = std::sin(w) / (2.0 * q);
    double c = std::cos(w);
    SetNormalized((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void Biquad::SetBandPass(double centerHz, double q, double sampleRate) {
    double w = Omega(centerHz, sampleRate);
    double alpha = std::sin(w) / (2.0 * q);
    double c = std::cos(w);
    SetNormalized(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

double Biquad::Process(double x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older values move first; storing x or y before the shift would overwrite the sample that
    // x2_ or y2_ still has to receive.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

} // namespace sfxgen
