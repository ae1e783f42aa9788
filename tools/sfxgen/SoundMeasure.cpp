#include "tools/sfxgen/SoundMeasure.h"

#include "tools/sfxgen/Fft.h"
#include "tools/sfxgen/Signal.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

namespace sfxgen {
namespace {

double ToDb(double level) { return level > 1e-6 ? 20.0 * std::log10(level) : -120.0; }

double Hann(size_t i, size_t n) {
    return 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1));
}

// Power spectrum of a Hann-windowed stretch of the signal, zero-padded to `size` (a power of two);
// the stretch may start before the signal (the missing part reads as silence).
std::vector<double> PowerSpectrum(const Signal& signal, std::ptrdiff_t begin, size_t count, size_t size) {
    std::vector<std::complex<double>> bins(size);
    count = std::min(count, size);
    for (size_t i = 0; i < count; ++i) {
        std::ptrdiff_t index = begin + static_cast<std::ptrdiff_t>(i);
        if (index >= 0 && static_cast<size_t>(index) < signal.Size()) bins[i] = signal[static_cast<size_t>(index)] * Hann(i, count);
    }
    Fft::Transform(bins);
    std::vector<double> power(size / 2);
    for (size_t k = 0; k < power.size(); ++k) power[k] = std::norm(bins[k]);
    return power;
}

// Level of each 10 ms block.
std::vector<double> BlockRms(const Signal& signal, size_t block) {
    std::vector<double> levels;
    for (size_t start = 0; start < signal.Size(); start += block) {
        double sum = 0.0;
        size_t end = std::min(signal.Size(), start + block);
        for (size_t i = start; i < end; ++i) sum += signal[i] * signal[i];
        levels.push_back(std::sqrt(sum / static_cast<double>(end - start)));
    }
    return levels;
}

// Fundamental by normalised autocorrelation over 70–1200 Hz: the best lag, or a whole fraction of
// it that correlates nearly as well, so a voice is not read an octave low.
double PitchOf(const Signal& signal, size_t begin, size_t count) {
    int rate = signal.SampleRate();
    size_t minLag = static_cast<size_t>(rate / 1200);
    size_t maxLag = static_cast<size_t>(rate / 70);
    if (begin + count + maxLag > signal.Size()) return 0.0;
    std::vector<double> r(maxLag + 1, 0.0);
    double energy = 0.0;
    for (size_t i = 0; i < count; ++i) energy += signal[begin + i] * signal[begin + i];
    if (energy <= 0.0) return 0.0;
    double best = 0.0;
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
        double sum = 0.0, lagged = 0.0;
        for (size_t i = 0; i < count; ++i) {
            sum += signal[begin + i] * signal[begin + i + lag];
            lagged += signal[begin + i + lag] * signal[begin + i + lag];
        }
        r[lag] = sum / std::sqrt(energy * std::max(lagged, 1e-12));
        best = std::max(best, r[lag]);
    }
    if (best < 0.5) return 0.0; // not periodic enough to call a pitch
    size_t bestLag = minLag;
    for (size_t lag = minLag; lag <= maxLag; ++lag)
        if (r[lag] > r[bestLag]) bestLag = lag;
    if (bestLag == minLag || bestLag == maxLag) return 0.0; // a best lag at the edge of the range is noise
    // the period may be a fraction of the best lag (the best lag an octave or more low)
    for (size_t divisor = 4; divisor >= 2; --divisor) {
        size_t lag = (bestLag + divisor / 2) / divisor;
        if (lag > minLag && lag < maxLag && std::max({r[lag - 1], r[lag], r[lag + 1]}) >= 0.95 * best)
            return static_cast<double>(rate) / static_cast<double>(lag);
    }
    return static_cast<double>(rate) / static_cast<double>(bestLag);
}

} // namespace

double SoundMeasure::DominantHz(const Signal& signal, double fromSeconds, double toSeconds) {
    constexpr size_t SIZE = 8192; // 5.4 Hz bins at 44.1 kHz
    size_t begin = static_cast<size_t>(fromSeconds * signal.SampleRate());
    size_t count = static_cast<size_t>((toSeconds - fromSeconds) * signal.SampleRate());
    if (begin >= signal.Size() || count < 16) return 0.0;
    std::vector<double> power = PowerSpectrum(signal, static_cast<std::ptrdiff_t>(begin), count, SIZE);
    double binHz = static_cast<double>(signal.SampleRate()) / SIZE;
    size_t low = static_cast<size_t>(30.0 / binHz), high = static_cast<size_t>(5000.0 / binHz);
    size_t peak = low;
    for (size_t k = low; k <= high; ++k)
        if (power[k] > power[peak]) peak = k;
    if (power[peak] <= 0.0) return 0.0;
    // parabolic interpolation between the neighbouring bins (on log power)
    double a = std::log(power[peak - 1] + 1e-30), b = std::log(power[peak] + 1e-30), c = std::log(power[peak + 1] + 1e-30);
    double denominator = a - 2.0 * b + c;
    double shift = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return (static_cast<double>(peak) + std::clamp(shift, -0.5, 0.5)) * binHz;
}

SoundMeasures SoundMeasure::Of(const Signal& signal) {
    SoundMeasures m;
    if (signal.Size() == 0) return m;
    int rate = signal.SampleRate();
    m.durationSeconds = signal.Seconds();

    // levels
    double peak = 0.0, sum = 0.0;
    size_t peakIndex = 0;
    for (size_t i = 0; i < signal.Size(); ++i) {
        if (std::abs(signal[i]) > peak) {
            peak = std::abs(signal[i]);
            peakIndex = i;
        }
        sum += signal[i] * signal[i];
    }
    m.peakDb = ToDb(peak);
    m.rmsDb = ToDb(std::sqrt(sum / static_cast<double>(signal.Size())));
    m.peakSeconds = signal.TimeOf(peakIndex);

    // the loudest 50 ms and the ring time, from 10 ms blocks
    std::vector<double> blocks = BlockRms(signal, static_cast<size_t>(rate / 100));
    double loudest = 0.0;
    size_t span = std::min<size_t>(5, blocks.size());
    for (size_t b = 0; b + span <= blocks.size(); ++b) {
        double window = 0.0;
        for (size_t k = 0; k < span; ++k) window += blocks[b + k] * blocks[b + k];
        loudest = std::max(loudest, std::sqrt(window / static_cast<double>(span)));
    }
    m.loudRmsDb = ToDb(loudest);
    double topBlock = *std::max_element(blocks.begin(), blocks.end());
    for (size_t b = 0; b < blocks.size(); ++b)
        if (blocks[b] >= topBlock * std::pow(10.0, -30.0 / 20.0)) m.ringSeconds = static_cast<double>(b + 1) / 100.0;

    // brightness: energy-weighted centroid over 2048-frame Hann windows, half overlapped; the first
    // window starts half a window early so the onset (where the clicks are) is weighted fully
    constexpr std::ptrdiff_t FRAME = 2048;
    std::vector<double> total(FRAME / 2, 0.0);
    for (std::ptrdiff_t begin = -FRAME / 2; begin < static_cast<std::ptrdiff_t>(signal.Size()); begin += FRAME / 2) {
        std::vector<double> power = PowerSpectrum(signal, begin, FRAME, FRAME);
        for (size_t k = 0; k < total.size(); ++k) total[k] += power[k];
    }
    double binHz = static_cast<double>(rate) / FRAME;
    double weighted = 0.0, energy = 0.0, low = 0.0, high = 0.0;
    for (size_t k = 1; k < total.size(); ++k) {
        weighted += total[k] * static_cast<double>(k) * binHz;
        energy += total[k];
        if (static_cast<double>(k) * binHz < 250.0) low += total[k];
        if (static_cast<double>(k) * binHz > 2000.0) high += total[k];
    }
    m.centroidHz = energy > 0.0 ? weighted / energy : 0.0;
    m.lowShare = energy > 0.0 ? low / energy : 0.0;
    m.highShare = energy > 0.0 ? high / energy : 0.0;

    // pitch: where it starts, where it goes, and the fundamental of the loudest 40 ms
    m.earlyHz = DominantHz(signal, 0.0, 0.025);
    m.lateHz = DominantHz(signal, 0.040, 0.120);
    size_t window = static_cast<size_t>(0.04 * rate);
    size_t loudBegin = 0;
    double loudWindow = 0.0;
    for (size_t begin = 0; begin + window <= signal.Size(); begin += window / 4) {
        double e = 0.0;
        for (size_t i = begin; i < begin + window; ++i) e += signal[i] * signal[i];
        if (e > loudWindow) {
            loudWindow = e;
            loudBegin = begin;
        }
    }
    m.pitchHz = PitchOf(signal, loudBegin, window);

    // the loop seam against the ordinary sample-to-sample steps
    std::vector<double> steps;
    steps.reserve(signal.Size());
    for (size_t i = 1; i < signal.Size(); ++i) steps.push_back(std::abs(signal[i] - signal[i - 1]));
    if (!steps.empty()) {
        size_t rank = steps.size() * 999 / 1000;
        std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(rank), steps.end());
        double typical = steps[rank];
        double seam = std::abs(signal[0] - signal[signal.Size() - 1]);
        m.seamRatio = typical > 0.0 ? seam / typical : 0.0;
    }
    return m;
}

std::string SoundMeasure::Describe(const std::string& name, const SoundMeasures& m) {
    char line[320];
    std::snprintf(line, sizeof line,
                  "%-14s %6.3f s  peak %6.1f dB  rms %6.1f dB  loud %6.1f dB  centroid %6.0f Hz  low %4.2f  high %4.2f  "
                  "peak@ %5.3f s  ring %5.2f s  early %5.0f Hz  late %5.0f Hz  pitch %5.0f Hz  seam %5.2f",
                  name.c_str(), m.durationSeconds, m.peakDb, m.rmsDb, m.loudRmsDb, m.centroidHz, m.lowShare, m.highShare,
                  m.peakSeconds, m.ringSeconds, m.earlyHz, m.lateHz, m.pitchHz, m.seamRatio);
    return line;
}

} // namespace sfxgen
