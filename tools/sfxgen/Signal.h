#pragma once
// Signal: a mono sound being built, as double samples in [-1, 1] at a fixed rate.

#include <cstddef>
#include <vector>

namespace sfxgen {

class Signal {
public:
    /// The rate every generated sound uses: CD rate, what the mixer opens at.
    static constexpr int SAMPLE_RATE = 44100;

    /// A silent signal of the given number of frames.
    explicit Signal(size_t frames = 0, int sampleRate = SAMPLE_RATE);
    /// A silent signal of the given length, rounded to whole frames.
    static Signal OfSeconds(double seconds, int sampleRate = SAMPLE_RATE);

    /// Number of frames.
    size_t Size() const { return samples_.size(); }
    /// Frames per second.
    int SampleRate() const { return sampleRate_; }
    /// Length in seconds.
    double Seconds() const { return static_cast<double>(samples_.size()) / sampleRate_; }
    /// The time of frame i in seconds.
    double TimeOf(size_t i) const { return static_cast<double>(i) / sampleRate_; }
    /// The samples.
    const std::vector<double>& Samples() const { return samples_; }
    /// The samples, writable.
    std::vector<double>& Samples() { return samples_; }
    /// Sample i, writable.
    double& operator[](size_t i) { return samples_[i]; }
    /// Sample i.
    double operator[](size_t i) const { return samples_[i]; }

    /// Adds another signal into this one starting at frame `offset`, scaled; what overhangs the end is dropped.
    void Mix(const Signal& other, size_t offset, double gain = 1.0);
    /// Multiplies every sample.
    void Scale(double gain);
    /// The largest absolute sample.
    double Peak() const;
    /// Scales the signal so its peak sits at peakDb (dB relative to full scale); silence stays silent.
    void NormalizePeak(double peakDb);
    /// Fades the last `seconds` linearly to zero so the sound ends without a click.
    void FadeOut(double seconds);
    /// Drops the tail after the last sample louder than thresholdDb, keeping `padSeconds` after it.
    void TrimTail(double thresholdDb, double padSeconds);

private:
    std::vector<double> samples_;
    int sampleRate_;
};

} // namespace sfxgen
