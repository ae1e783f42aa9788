#include "tools/sfxgen/MusicLoop.h"

#include "tools/sfxgen/Biquad.h"
#include "tools/sfxgen/Rng.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace sfxgen {
namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double RATE = Signal::SAMPLE_RATE;
constexpr int STEPS_PER_BAR = 8; // eighth notes
// at 120 bpm an eighth note is a quarter second: 11025 frames, a whole number, so every step
// starts on an exact frame and the loop length is exact
constexpr size_t STEP_FRAMES = Signal::SAMPLE_RATE * 60 / MusicLoop::TEMPO_BPM / 2;
constexpr int REST = -1;
constexpr int HOLD = -2;

double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Adds into the loop buffer with wrap-around: the end of the piece flows into its start.
class LoopBus {
public:
    explicit LoopBus(Signal& signal) : signal_(signal) {}
    void Add(size_t frame, double value) { signal_[frame % signal_.Size()] += value; }

private:
    Signal& signal_;
};

// A plucked tone: additive partials each dying exponentially, higher ones sooner (like a
// string or a mallet); after `holdSeconds` the note is damped over 60 ms.
struct PluckTone {
    std::vector<double> partialGains; // relative gains of harmonics 1, 2, 3, ...
    double decaySeconds;              // 60 dB decay of the fundamental
    double brightnessFall;            // how much faster each higher harmonic dies
};

void AddPluck(LoopBus& bus, const PluckTone& tone, size_t start, double hz, double holdSeconds, double gain) {
    double length = holdSeconds + 0.06;
    size_t frames = static_cast<size_t>(std::min(length, tone.decaySeconds) * RATE);
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / RATE;
        double damp = t < holdSeconds ? 1.0 : std::max(0.0, 1.0 - (t - holdSeconds) / 0.06);
        double attack = std::min(1.0, t / 0.003); // 3 ms: soft enough not to click
        double sample = 0.0;
        for (size_t k = 0; k < tone.partialGains.size(); ++k) {
            double partialHz = hz * static_cast<double>(k + 1);
            if (partialHz > 12000.0) break;
            double decay = tone.decaySeconds / (1.0 + tone.brightnessFall * static_cast<double>(k));
            sample += tone.partialGains[k] * std::sin(TWO_PI * partialHz * t) * std::exp(-t * 6.9078 / decay);
        }
        bus.Add(start + i, gain * attack * damp * sample);
    }
}

// A soft kick: a sine dropping from 130 to 50 Hz.
void AddKick(LoopBus& bus, size_t start, double gain) {
    double phase = 0.0;
    for (size_t i = 0; i < static_cast<size_t>(0.25 * RATE); ++i) {
        double t = static_cast<double>(i) / RATE;
        phase += TWO_PI * (50.0 + 80.0 * std::exp(-t / 0.03)) / RATE;
        bus.Add(start + i, gain * std::sin(phase) * std::min(1.0, t / 0.002) * std::exp(-t / 0.06));
    }
}

// Filtered noise hits: a snare-ish clap (band-passed) or a hi-hat (high-passed).
void AddNoiseHit(LoopBus& bus, Rng& rng, size_t start, double centerHz, bool highPass, double decaySeconds,
                 double gain) {
    Biquad filter;
    if (highPass)
        filter.SetHighPass(centerHz, 0.707, RATE);
    else
        filter.SetBandPass(centerHz, 0.8, RATE);
    for (size_t i = 0; i < static_cast<size_t>(decaySeconds * 1.2 * RATE); ++i) {
        double t = static_cast<double>(i) / RATE;
        bus.Add(start + i, gain * filter.Process(rng.Bipolar()) * std::exp(-t * 6.9078 / decaySeconds));
    }
}

// The chords, one per bar: I V vi IV twice, then IV V vi V to turn back to the top.
// Each chord lists its root (bass octave) and three chord tones (middle octave).
struct Chord {
    int root;
    std::array<int, 3> tones;
};
constexpr Chord C{36, {60, 64, 67}};
constexpr Chord G{43, {59, 62, 67}};
constexpr Chord AM{45, {60, 64, 69}};
constexpr Chord F{41, {60, 65, 69}};
constexpr std::array<Chord, MusicLoop::BARS> CHORDS{C, G, AM, F, C, G, AM, F, F, G, AM, G};

// The lead, one eighth note per entry: a MIDI note, REST, or HOLD (the previous note goes on).
constexpr int H = HOLD;
constexpr int R = REST;
constexpr std::array<std::array<int, STEPS_PER_BAR>, MusicLoop::BARS> LEAD{{
    {76, H, 79, H, 76, H, 72, H},
    {74, H, 71, H, 74, H, 79, H},
    {76, H, 72, H, 69, H, 72, 76},
    {77, H, H, 76, 74, H, 72, R},
    {79, H, 84, H, 83, H, 79, H},
    {81, 79, H, 74, H, H, 79, H},
    {76, H, 81, H, 79, H, 76, H},
    {77, H, 76, H, 72, H, H, R},
    {72, H, 77, H, 81, H, 77, H},
    {74, H, 79, H, 83, H, 79, H},
    {84, H, 83, H, 81, H, 76, H},
    {79, H, H, R, 74, H, 71, H},
}};

// The bass, per eighth: 0 the root, 7 the fifth, 12 the octave, REST; bouncing between them.
constexpr std::array<int, STEPS_PER_BAR> BASS{0, R, 7, 12, 0, R, 7, 12};

void RenderBass(LoopBus& bus) {
    // a round bass: strong fundamental, a little second and third harmonic
    PluckTone tone{{1.0, 0.35, 0.12, 0.05}, 0.9, 1.5};
    for (int bar = 0; bar < MusicLoop::BARS; ++bar) {
        for (int step = 0; step < STEPS_PER_BAR; ++step) {
            if (BASS[step] == REST) continue;
            size_t start = STEP_FRAMES * static_cast<size_t>(bar * STEPS_PER_BAR + step);
            bool longNote = BASS[step] == 0; // roots ring a little longer than the bounces
            AddPluck(bus, tone, start, MidiHz(CHORDS[bar].root + BASS[step]), longNote ? 0.22 : 0.14, 0.32);
        }
    }
}

void RenderChords(LoopBus& bus) {
    // short off-beat plucks, soft and hollow (odd harmonics)
    PluckTone tone{{1.0, 0.0, 0.2, 0.0, 0.08}, 0.5, 1.2};
    for (int bar = 0; bar < MusicLoop::BARS; ++bar) {
        for (int step = 1; step < STEPS_PER_BAR; step += 2) {
            size_t start = STEP_FRAMES * static_cast<size_t>(bar * STEPS_PER_BAR + step);
            for (int note : CHORDS[bar].tones) AddPluck(bus, tone, start, MidiHz(note), 0.09, 0.12);
        }
    }
}

void RenderLead(LoopBus& bus) {
    // a plucky square-ish lead: odd harmonics strong, even ones present but soft
    PluckTone tone{{1.0, 0.15, 0.33, 0.1, 0.2, 0.06, 0.14, 0.04}, 1.1, 0.9};
    const int totalSteps = MusicLoop::BARS * STEPS_PER_BAR;
    for (int index = 0; index < totalSteps; ++index) {
        int note = LEAD[index / STEPS_PER_BAR][index % STEPS_PER_BAR];
        if (note < 0) continue;
        // the note lasts until the next step that is not HOLD (across the loop's end too)
        int steps = 1;
        while (steps < totalSteps && LEAD[(index + steps) % totalSteps / STEPS_PER_BAR]
                                         [(index + steps) % totalSteps % STEPS_PER_BAR] == HOLD)
            ++steps;
        double holdSeconds = static_cast<double>(steps * STEP_FRAMES) / RATE - 0.03; // a small gap: bouncy
        AddPluck(bus, tone, STEP_FRAMES * static_cast<size_t>(index), MidiHz(note), holdSeconds, 0.34);
    }
}

void RenderDrums(LoopBus& bus) {
    Rng rng(501);
    for (int bar = 0; bar < MusicLoop::BARS; ++bar) {
        size_t barStart = STEP_FRAMES * static_cast<size_t>(bar * STEPS_PER_BAR);
        AddKick(bus, barStart, 0.38);
        AddKick(bus, barStart + 4 * STEP_FRAMES, 0.38);
        AddNoiseHit(bus, rng, barStart + 2 * STEP_FRAMES, 1800.0, false, 0.09, 0.30);
        AddNoiseHit(bus, rng, barStart + 6 * STEP_FRAMES, 1800.0, false, 0.09, 0.30);
        for (int step = 0; step < STEPS_PER_BAR; ++step) {
            // off-beat hats a little louder: the lift that makes it bounce
            double gain = step % 2 == 1 ? 0.12 : 0.06;
            AddNoiseHit(bus, rng, barStart + static_cast<size_t>(step) * STEP_FRAMES, 7000.0, true, 0.035, gain);
        }
    }
}

} // namespace

size_t MusicLoop::LoopFrames() { return STEP_FRAMES * STEPS_PER_BAR * BARS; }

Signal MusicLoop::Render() {
    Signal out(LoopFrames());
    LoopBus bus(out);
    RenderBass(bus);
    RenderChords(bus);
    RenderLead(bus);
    RenderDrums(bus);
    out.NormalizePeak(PEAK_DB);
    return out;
}

} // namespace sfxgen
