/*
 * Turns a distance into the fraction of a surface's colour that fog leaves, by one of three
 * falloff curves.
 */
#include "platform/render/Fog.h"

#include <cmath>

namespace platform {

float Fog::Visibility(float distance) const {
    const float d = std::max(distance, 0.f);
    switch (mode) {
    case FogMode::Off: return 1.f;
    case FogMode::Linear:
        // start >= end is a hard edge at end
        if (end <= start) return d < end ? 1.f : 0.f;
        // With start 10 and end 100, a distance of 55 gives 45 / 90 = 0.5.
        return Mathf::Clamp01((end - d) / (end - start));
    case FogMode::Exponential: return Mathf::Clamp01(std::exp(-std::max(density, 0.f) * d));
    case FogMode::ExponentialSquared: {
        const float x = std::max(density, 0.f) * d;
        return Mathf::Clamp01(std::exp(-x * x));
    }
    }
    return 1.f;
}

} // namespace platform
