#pragma once
// The engine's random stream: one seedable generator (xoshiro128**) with its own mapping to
// ranges, so that the same seed gives the same numbers on every standard library.

#include "platform/engine/Math.h"

#include <cstdint>

namespace platform {

/// A small deterministic generator; the static Random class wraps one shared instance.
class RandomStream {
public:
    /// Seeds the stream; the same seed gives the same sequence.
    explicit RandomStream(uint64_t seed = 0x6b6e6f636b61ull) { Seed(seed); }
    void Seed(uint64_t seed);
    /// Next raw 32-bit value.
    uint32_t NextU32();
    /// A float in 0..1, both ends included.
    float Value();
    /// A float in min..max, both ends included.
    float Range(float min, float max);
    /// An integer in min..max-1 (the upper end excluded); min when max <= min.
    int Range(int min, int max);

private:
    uint32_t s_[4];
};

class Random {
public:
    /// Seeds the shared stream.
    static void InitState(uint64_t seed);
    /// A float in 0..1, both ends included.
    static float Value();
    /// A float in min..max, both ends included.
    static float Range(float min, float max);
    /// An integer in min..max-1 (upper end excluded); returns min when max <= min.
    static int Range(int min, int max);
    /// A point inside the unit circle, uniform by area.
    static Vector2 InsideUnitCircle();
    /// A point inside the unit sphere, uniform by volume.
    static Vector3 InsideUnitSphere();
    /// A point on the unit sphere, uniform.
    static Vector3 OnUnitSphere();
    /// A uniformly random rotation.
    static Quaternion Rotation();
    /// The shared stream itself.
    static RandomStream& Stream();
};

} // namespace platform
