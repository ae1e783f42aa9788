#include "tools/sfxgen/Effects.h"

#include "tools/sfxgen/Biquad.h"
#include "tools/sfxgen/Rng.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sfxgen {
namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double RATE = Signal::SAMPLE_RATE;
// effects peak 1 dB under full scale: loud, but with room for the mixer's rounding
constexpr double EFFECT_PEAK_DB = -1.0;
// an exponential decay falls 60 dB in 6.9 time constants (ln 1000)
constexpr double DECAY_60DB = 6.9078;

// A linear rise over attackSeconds, then a fall of 60 dB over decaySeconds.
double Percussive(double t, double attackSeconds, double decaySeconds) {
    double rise = attackSeconds > 0.0 ? std::min(1.0, t / attackSeconds) : 1.0;
    return rise * std::exp(-t * DECAY_60DB / decaySeconds);
}

// A frequency that glides exponentially from startHz toward endHz with the time constant.
double Glide(double t, double startHz, double endHz, double tauSeconds) {
    return endHz + (startHz - endHz) * std::exp(-t / tauSeconds);
}

// Gentle saturation that keeps a peak of 1 at 1 and rounds off the top (adds warmth).
double Saturate(double x, double drive) { return std::tanh(drive * x) / std::tanh(drive); }

// a sustained voice sounds louder than a thump of the same peak: voices sit 4 dB lower
constexpr double VOICE_PEAK_DB = -5.0;

// Shared ending of every effect: level, no click at the end, no silent tail.
Signal Finish(Signal signal, double peakDb = EFFECT_PEAK_DB) {
    signal.NormalizePeak(peakDb);
    signal.TrimTail(-60.0, 0.01);
    signal.FadeOut(0.008);
    return signal;
}

struct PunchShape {
    double startHz, endHz, dropSeconds; // the thump's pitch drop
    double bodyDecaySeconds;            // the thump's 60 dB decay
    double drive;                       // saturation of the thump
    double clickHz, clickGain;          // the knuckle click
    double slapCutoffHz, slapGain;      // the flesh slap
    double lengthSeconds;
    double secondHitSeconds;            // 0: one hit; else a smaller second hit after this delay
    uint64_t seed;
};

// Variants 1–9; louder-sounding (heavier) ones drop lower and ring longer.
constexpr std::array<PunchShape, Effects::PUNCH_VARIANTS> PUNCHES{{
    {230, 82, 0.030, 0.22, 2.0, 3200, 3.5, 2600, 1.4, 0.30, 0.0, 101},
    {260, 92, 0.024, 0.20, 2.2, 3800, 3.8, 3000, 1.3, 0.28, 0.0, 102},
    {200, 64, 0.050, 0.38, 3.0, 2600, 4.6, 2200, 1.6, 0.48, 0.0, 103},
    {300, 120, 0.018, 0.14, 1.6, 4300, 4.0, 3600, 1.2, 0.20, 0.0, 104},
    {320, 128, 0.016, 0.13, 1.6, 4800, 3.8, 3800, 1.1, 0.19, 0.0, 105},
    {240, 86, 0.032, 0.24, 2.4, 2900, 3.2, 2400, 1.5, 0.32, 0.0, 106},
    {215, 76, 0.036, 0.26, 2.6, 3400, 3.0, 2700, 1.5, 0.34, 0.0, 107},
    {185, 60, 0.060, 0.42, 3.2, 2300, 4.6, 2000, 1.7, 0.52, 0.0, 108},
    {195, 66, 0.055, 0.40, 3.0, 2500, 4.4, 2100, 1.6, 0.52, 0.034, 109},
}};

void AddThump(Signal& out, const PunchShape& s, size_t offset, double gain, double pitchScale) {
    double phase = 0.0;
    for (size_t i = offset; i < out.Size(); ++i) {
        double t = out.TimeOf(i - offset);
        phase += TWO_PI * Glide(t, s.startHz * pitchScale, s.endHz * pitchScale, s.dropSeconds) / RATE;
        // 1.5 ms of rise keeps the onset from being a pure click
        out[i] += gain * Saturate(std::sin(phase) * Percussive(t, 0.0015, s.bodyDecaySeconds), s.drive);
    }
}

} // namespace

Signal Effects::Punch(int variant) {
    if (variant < 1 || variant > PUNCH_VARIANTS) return Signal();
    const PunchShape& s = PUNCHES[static_cast<size_t>(variant - 1)];
    Signal out = Signal::OfSeconds(s.lengthSeconds);
    Rng rng(s.seed);

    // the thump, and for the double-hit variant a second, smaller one slightly higher
    AddThump(out, s, 0, 1.0, 1.0);
    if (s.secondHitSeconds > 0.0) AddThump(out, s, static_cast<size_t>(s.secondHitSeconds * RATE), 0.55, 1.15);

    // the click: a few milliseconds of band-passed noise
    Biquad clickBand;
    clickBand.SetBandPass(s.clickHz, 0.9, RATE);
    // the slap: low-passed noise dying in about 60 ms
    Biquad slapLow;
    slapLow.SetLowPass(s.slapCutoffHz, 0.707, RATE);
    for (size_t i = 0; i < out.Size(); ++i) {
        double t = out.TimeOf(i);
        double noise = rng.Bipolar();
        out[i] += s.clickGain * clickBand.Process(noise) * std::exp(-t / 0.0014);
        out[i] += s.slapGain * slapLow.Process(noise) * Percussive(t, 0.0005, 0.06);
    }
    return Finish(std::move(out));
}

namespace {

struct Vowel {
    std::array<double, 3> formantsHz;
};

// Formant centres of a few vowels (adult averages, Peterson and Barney 1952).
constexpr Vowel UH{{640, 1190, 2390}};
constexpr Vowel OH{{570, 840, 2410}};
constexpr Vowel AH{{730, 1090, 2440}};
constexpr Vowel EE{{270, 2290, 3010}};
constexpr Vowel OO{{300, 870, 2240}};

struct HurtShape {
    double startHz, peakHz, endHz; // the voice's pitch contour
    double peakAt;                 // where the pitch peaks, as a fraction of the length
    double lengthSeconds;
    Vowel from, to;                // the vowel glides from one to the other
    double formantScale;           // > 1: a smaller, cartoon throat
    double breath;                 // noise mixed into the source
    uint64_t seed;
};

constexpr std::array<HurtShape, Effects::HURT_VARIANTS> HURTS{{
    {200, 245, 140, 0.25, 0.28, UH, UH, 1.10, 0.10, 201}, // "uh!"
    {170, 205, 118, 0.30, 0.32, OH, UH, 1.05, 0.12, 202}, // "ohh"
    {660, 960, 700, 0.40, 0.22, EE, EE, 1.35, 0.05, 203}, // "eek"
    {260, 315, 185, 0.20, 0.26, AH, UH, 1.20, 0.10, 204}, // "oof"
    {520, 830, 470, 0.45, 0.30, OO, EE, 1.40, 0.05, 205}, // "woo-ee"
}};

double Lerp(double a, double b, double f) { return a + (b - a) * f; }

double PitchAt(const HurtShape& s, double fraction) {
    if (fraction < s.peakAt) {
        double f = fraction / s.peakAt;
        return Lerp(s.startHz, s.peakHz, 1.0 - (1.0 - f) * (1.0 - f)); // quick rise
    }
    double f = (fraction - s.peakAt) / (1.0 - s.peakAt);
    return Lerp(s.peakHz, s.endHz, f * f); // slow start of the fall, then down
}

} // namespace

Signal Effects::Hurt(int variant) {
    if (variant < 1 || variant > HURT_VARIANTS) return Signal();
    const HurtShape& s = HURTS[static_cast<size_t>(variant - 1)];
    Signal out = Signal::OfSeconds(s.lengthSeconds);
    Rng rng(s.seed);
    std::array<Biquad, 3> formants;
    // the first formant is strongest; the upper ones give the vowel its colour
    constexpr std::array<double, 3> FORMANT_GAINS{1.0, 0.55, 0.22};
    double phase = 0.0;
    double jitter = 0.0;
    for (size_t i = 0; i < out.Size(); ++i) {
        double t = out.TimeOf(i);
        double fraction = t / s.lengthSeconds;

        // pitch: the contour, a 7 Hz vibrato of 2 % and a slow random wobble
        jitter = 0.999 * jitter + 0.001 * rng.Bipolar();
        double f0 = PitchAt(s, fraction) * (1.0 + 0.02 * std::sin(TWO_PI * 7.0 * t) + 0.6 * jitter);
        phase += TWO_PI * f0 / RATE;

        // the source: a band-limited sawtooth (harmonics fade out toward 9 kHz) plus breath
        double source = 0.0;
        for (int k = 1; k * f0 < 9000.0; ++k) source += std::sin(k * phase) * (1.0 - k * f0 / 9000.0) / k;
        source += s.breath * rng.Bipolar();

        // the vowel: three band-pass formants gliding between the two vowels
        double voiced = 0.0;
        for (size_t n = 0; n < formants.size(); ++n) {
            double hz = Lerp(s.from.formantsHz[n], s.to.formantsHz[n], fraction) * s.formantScale;
            formants[n].SetBandPass(hz, hz / (70.0 + 40.0 * n), RATE);
            voiced += FORMANT_GAINS[n] * formants[n].Process(source);
        }

        // loudness: a soft 20 ms onset, a push at the start, and a fall over the last 40 %
        double onset = std::min(1.0, t / 0.02);
        double release = fraction < 0.6 ? 1.0 : 0.5 + 0.5 * std::cos(std::numbers::pi * (fraction - 0.6) / 0.4);
        double accent = 1.0 + 0.3 * std::exp(-t / 0.05);
        out[i] = Saturate(voiced * onset * release * accent * 2.0, 1.5);
    }
    return Finish(std::move(out), VOICE_PEAK_DB);
}

namespace {

struct ImpactShape {
    double startHz, endHz, dropSeconds, bodyDecaySeconds; // the low body
    double noiseCutoffHz, noiseDecaySeconds, noiseGain;   // muffled noise
    double knockHz, knockGain;                            // a wooden resonance
    double lengthSeconds;
    uint64_t seed;
};

constexpr ImpactShape BULLET_HIT{130, 78, 0.025, 0.16, 900, 0.12, 3.0, 420, 0.40, 0.26, 306};
constexpr ImpactShape THROW_HIT{110, 62, 0.040, 0.24, 650, 0.16, 3.2, 300, 0.80, 0.34, 307};

} // namespace

Signal Effects::Impact(int variant) {
    if (variant != 6 && variant != 7) return Signal();
    const ImpactShape& s = variant == 6 ? BULLET_HIT : THROW_HIT;
    Signal out = Signal::OfSeconds(s.lengthSeconds);
    Rng rng(s.seed);
    // the noise goes through two low-passes so nothing bright is left: dull, not sharp
    Biquad low1, low2, knock;
    low1.SetLowPass(s.noiseCutoffHz, 0.707, RATE);
    low2.SetLowPass(s.noiseCutoffHz, 0.707, RATE);
    knock.SetBandPass(s.knockHz, 6.0, RATE);
    double phase = 0.0;
    for (size_t i = 0; i < out.Size(); ++i) {
        double t = out.TimeOf(i);
        phase += TWO_PI * Glide(t, s.startHz, s.endHz, s.dropSeconds) / RATE;
        double body = std::sin(phase) * Percussive(t, 0.003, s.bodyDecaySeconds);
        double noise = low2.Process(low1.Process(rng.Bipolar())) * Percussive(t, 0.001, s.noiseDecaySeconds);
        double burst = rng.Bipolar() * Percussive(t, 0.0005, 0.02);
        out[i] = Saturate(body + s.noiseGain * noise + s.knockGain * knock.Process(burst) * 4.0, 1.8);
    }
    return Finish(std::move(out));
}

namespace {

struct ShotShape {
    double crackDecaySeconds, crackHighPassHz, crackLowPassHz, crackBandHz; // the snap of the shot
    double popStartHz, popEndHz, popDecaySeconds, popGain;  // the body of the pop
    double tailCutoffHz, tailDecaySeconds, tailGain;        // the room answering
    double lengthSeconds;
    uint64_t seed;
};

constexpr ShotShape PISTOL{0.030, 900, 5500, 2600, 360, 150, 0.05, 0.25, 3000, 0.12, 0.30, 0.22, 401};
constexpr ShotShape HEAVY_GUN{0.045, 700, 4000, 2000, 260, 100, 0.08, 0.4, 2400, 0.20, 0.38, 0.32, 402};

} // namespace

Signal Effects::PistolShot(int variant) {
    if (variant != 1 && variant != 2) return Signal();
    const ShotShape& s = variant == 1 ? PISTOL : HEAVY_GUN;
    Signal out = Signal::OfSeconds(s.lengthSeconds);
    Rng rng(s.seed);
    Biquad high, low, band, tail;
    high.SetHighPass(s.crackHighPassHz, 0.707, RATE);
    low.SetLowPass(s.crackLowPassHz, 0.707, RATE);
    band.SetBandPass(s.crackBandHz, 1.2, RATE);
    tail.SetLowPass(s.tailCutoffHz, 0.707, RATE);
    double phase = 0.0;
    for (size_t i = 0; i < out.Size(); ++i) {
        double t = out.TimeOf(i);
        double noise = rng.Bipolar();
        // the crack starts at full level within 0.3 ms: that instant edge is what reads as "crisp"
        double crackEnvelope = Percussive(t, 0.0003, s.crackDecaySeconds);
        double crack = (low.Process(high.Process(noise)) + 1.5 * band.Process(noise)) * crackEnvelope;
        phase += TWO_PI * Glide(t, s.popStartHz, s.popEndHz, 0.012) / RATE;
        double pop = s.popGain * std::sin(phase) * Percussive(t, 0.0008, s.popDecaySeconds);
        double room = s.tailGain * tail.Process(noise) * Percussive(t, 0.004, s.tailDecaySeconds);
        out[i] = Saturate(crack + pop + room, 2.5);
    }
    return Finish(std::move(out));
}

Signal Effects::CollectChime() {
    // E6 then B6, a rising fifth, the second note 85 ms later and ringing longer
    struct Note {
        double hz, startSeconds, decaySeconds;
    };
    constexpr std::array<Note, 2> NOTES{{{1318.51, 0.0, 0.30}, {1975.53, 0.085, 0.55}}};
    // a bell-like bar: near-harmonic partials, the upper ones dying sooner
    constexpr std::array<double, 4> PARTIAL_RATIOS{1.0, 2.0, 3.0, 4.07};
    constexpr std::array<double, 4> PARTIAL_GAINS{1.0, 0.30, 0.12, 0.06};
    Signal out = Signal::OfSeconds(0.75);
    for (const Note& note : NOTES) {
        size_t start = static_cast<size_t>(note.startSeconds * RATE);
        for (size_t i = start; i < out.Size(); ++i) {
            double t = out.TimeOf(i - start);
            for (size_t p = 0; p < PARTIAL_RATIOS.size(); ++p) {
                double decay = note.decaySeconds / (1.0 + 0.8 * static_cast<double>(p));
                out[i] += PARTIAL_GAINS[p] * std::sin(TWO_PI * note.hz * PARTIAL_RATIOS[p] * t) *
                          Percussive(t, 0.0015, decay);
            }
        }
    }
    return Finish(std::move(out));
}

} // namespace sfxgen
