#pragma once
// MusicLoop: the background music, a light bouncy 24-second piece (12 bars at 120 beats per
// minute: bass, off-beat chord plucks, a plucked lead and soft drums) rendered so that its end
// runs straight into its beginning: every note's tail that passes the end wraps to the start.

#include "tools/sfxgen/Signal.h"

namespace sfxgen {

class MusicLoop {
public:
    /// Beats per minute.
    static constexpr int TEMPO_BPM = 120;
    /// Bars of four beats in one pass of the loop.
    static constexpr int BARS = 12;
    /// The peak level of the music: well under the effects, which peak at -1 dB.
    static constexpr double PEAK_DB = -10.0;

    /// Frames in one pass of the loop (exactly BARS bars).
    static size_t LoopFrames();
    /// Renders one pass of the loop.
    static Signal Render();
};

} // namespace sfxgen
