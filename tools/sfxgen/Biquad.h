#pragma once
// Biquad: a second-order filter section with the low-pass, high-pass and band-pass shapes of
// Robert Bristow-Johnson's "Audio EQ Cookbook". Coefficients may be changed between samples to
// sweep a filter (formant glides); the state carries over.

namespace sfxgen {

class Biquad {
public:
    /// A filter that passes everything until a shape is set.
    Biquad() = default;
    /// Turns the filter into a low-pass at cutoffHz with resonance q (0.707: no peak).
    void SetLowPass(double cutoffHz, double q, double sampleRate);
    /// Turns the filter into a high-pass at cutoffHz with resonance q.
    void SetHighPass(double cutoffHz, double q, double sampleRate);
    /// Turns the filter into a band-pass around centerHz with 0 dB peak gain; higher q is narrower.
    void SetBandPass(double centerHz, double q, double sampleRate);
    /// Filters one sample.
    double Process(double x);
    /// Clears the filter's memory.
    void Reset() { x1_ = x2_ = y1_ = y2_ = 0.0; }

private:
    void SetNormalized(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

} // namespace sfxgen
