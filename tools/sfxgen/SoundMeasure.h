#pragma once
// SoundMeasure: numbers that tell what a sound is without listening to it: length, levels,
// brightness (spectral centroid), how fast it hits and dies, its pitch and, for a loop, how
// smoothly its end meets its start.

#include <string>

namespace sfxgen {

class Signal;

/// What SoundMeasure::Of found.
struct SoundMeasures {
    double durationSeconds = 0.0;
    double peakDb = -120.0;       ///< largest sample, dB under full scale
    double rmsDb = -120.0;        ///< whole-sound RMS
    double loudRmsDb = -120.0;    ///< RMS of the loudest 50 ms
    double centroidHz = 0.0;      ///< energy-weighted mean frequency
    double lowShare = 0.0;        ///< share of the energy below 250 Hz
    double highShare = 0.0;       ///< share of the energy above 2 kHz
    double peakSeconds = 0.0;     ///< when the largest sample comes
    double ringSeconds = 0.0;     ///< when the 10 ms level last stands within 30 dB of its top
    double earlyHz = 0.0;         ///< strongest frequency in the first 25 ms
    double lateHz = 0.0;          ///< strongest frequency from 40 to 120 ms
    double pitchHz = 0.0;         ///< fundamental of the loudest 40 ms (autocorrelation), 0 when unpitched
    double seamRatio = 0.0;       ///< the jump from last to first sample over the 99.9th-percentile step
};

class SoundMeasure {
public:
    /// Measures a signal.
    static SoundMeasures Of(const Signal& signal);
    /// Strongest frequency between fromSeconds and toSeconds, searched in [30, 5000] Hz; 0 for silence.
    static double DominantHz(const Signal& signal, double fromSeconds, double toSeconds);
    /// One line of a report: the name then every measure.
    static std::string Describe(const std::string& name, const SoundMeasures& m);
};

} // namespace sfxgen
