/*
 * Holds a sound as a plain vector of doubles that the editing methods change in place. Nothing
 * here clamps, so mixing may push samples past full scale until a later step scales them down.
 * Normalizing and trimming both measure the current peak first, so their result depends on what
 * was applied before them.
 */
#include "tools/sfxgen/Signal.h"

#include <algorithm>
#include <cmath>

namespace sfxgen {

Signal::Signal(size_t frames, int sampleRate) : samples_(frames, 0.0), sampleRate_(sampleRate) {}

Signal Signal::OfSeconds(double seconds, int sampleRate) {
    return Signal(static_cast<size_t>(std::lround(std::max(seconds, 0.0) * sampleRate)), sampleRate);
}

void Signal::Mix(const Signal& other, size_t offset, double gain) {
    for (size_t i = 0; i < other.Size() && offset + i < samples_.size(); ++i) samples_[offset + i] += gain * other[i];
}

void Signal::Scale(double gain) {
    for (double& s : samples_) s *= gain;
}

double Signal::Peak() const {
    double peak = 0.0;
    for (double s : samples_) peak = std::max(peak, std::abs(s));
    return peak;
}

void Signal::NormalizePeak(double peakDb) {
    double peak = Peak();
    // The guard keeps silence from dividing by zero. A peakDb of -20 gives a target of 0.1, so a
    // peak of 0.5 is scaled by 0.2.
    if (peak > 0.0) Scale(std::pow(10.0, peakDb / 20.0) / peak);
}

void Signal::FadeOut(double seconds) {
    size_t frames = std::min(samples_.size(), static_cast<size_t>(seconds * sampleRate_));
    for (size_t i = 0; i < frames; ++i) {
        size_t index = samples_.size() - frames + i;
        // The last factor is exactly 0: four frames get 0.75, 0.5, 0.25 and 0.
        samples_[index] *= static_cast<double>(frames - 1 - i) / static_cast<double>(frames);
    }
}

void Signal::TrimTail(double thresholdDb, double padSeconds) {
    // The threshold is relative to the signal's own peak: -60 dB means a thousandth of it.
    double threshold = Peak() * std::pow(10.0, thresholdDb / 20.0);
    size_t last = 0;
    for (size_t i = 0; i < samples_.size(); ++i)
        if (std::abs(samples_[i]) > threshold) last = i;
    size_t keep = std::min(samples_.size(), last + 1 + static_cast<size_t>(padSeconds * sampleRate_));
    samples_.resize(keep);
}

} // namespace sfxgen
