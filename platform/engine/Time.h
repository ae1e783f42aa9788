#pragma once
// Game time and real time of the current world. Game time is scaled by TimeScale; inside a
// physics step DeltaTime reads the fixed step.

#include <cstdint>

namespace platform {

class Time {
public:
    /// Scaled seconds of the current frame (the fixed step inside FixedUpdate).
    static float DeltaTime();
    /// Unscaled seconds of the current frame.
    static float UnscaledDeltaTime();
    /// Scaled seconds since the world started, at the start of this frame.
    static float TimeSinceStart();
    /// Unscaled seconds since the world started, at the start of this frame.
    static float UnscaledTime();
    /// Real seconds since start-up, read from the clock at the moment of the call.
    static float RealtimeSinceStartup();
    static float TimeScale();
    /// Sets the game-time scale (negative values are clamped to 0).
    static void SetTimeScale(float scale);
    /// Seconds of one physics step (0.02 by default).
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    /// Game time of the current physics step.
    static float FixedTime();
    /// Number of frames started since the world began.
    static int64_t FrameCount();
    /// Longest frame the world accepts; longer stalls are clamped to it.
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
};

} // namespace platform
