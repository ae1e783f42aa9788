#include "platform/tween/Easing.h"

#include "platform/engine/Math.h"

#include <cmath>

namespace platform {
namespace {
// The curves are Robert Penner's easing equations ("Robert Penner's Programming Macromedia
// Flash MX", 2002, chapter 7), written for a normalised time t in 0..1.

// How far back and out the back curves swing: Penner's constant, a 10% overshoot.
constexpr float BACK_OVERSHOOT = 1.70158f;
// Penner's bounce: four parabolic arcs; 7.5625 = 2.75² makes the first arc reach 1 at t = 1/2.75.
constexpr float BOUNCE_SCALE = 7.5625f;
constexpr float BOUNCE_DIVISOR = 2.75f;
// The elastic curve with amplitude 1 and period 0.3 (Penner's defaults): 2π / 3 per unit of 10 t.
constexpr float ELASTIC_FREQUENCY = 2.f * Mathf::PI / 3.f;

float OutBounce(float t) {
    if (t < 1.f / BOUNCE_DIVISOR) return BOUNCE_SCALE * t * t;
    if (t < 2.f / BOUNCE_DIVISOR) {
        t -= 1.5f / BOUNCE_DIVISOR;
        return BOUNCE_SCALE * t * t + 0.75f;
    }
    if (t < 2.5f / BOUNCE_DIVISOR) {
        t -= 2.25f / BOUNCE_DIVISOR;
        return BOUNCE_SCALE * t * t + 0.9375f;
    }
    t -= 2.625f / BOUNCE_DIVISOR;
    return BOUNCE_SCALE * t * t + 0.984375f;
}
} // namespace

float Easing::Evaluate(Ease ease, float t) {
    // The ends are exact so that a finished tween lands on its end value to the bit.
    if (!(t > 0.f)) return 0.f; // also catches NaN
    if (t >= 1.f) return 1.f;
    const float PI = Mathf::PI;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        float u = 1.f - t;
        return 1.f - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.f * t * t * t;
        float u = 1.f - t;
        return 1.f - 4.f * u * u * u;
    }
    case Ease::InBack:
        return (BACK_OVERSHOOT + 1.f) * t * t * t - BACK_OVERSHOOT * t * t;
    case Ease::OutBack: {
        float u = t - 1.f;
        return 1.f + (BACK_OVERSHOOT + 1.f) * u * u * u + BACK_OVERSHOOT * u * u;
    }
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::OutElastic:
        return std::pow(2.f, -10.f * t) * std::sin((10.f * t - 0.75f) * ELASTIC_FREQUENCY) + 1.f;
    case Ease::InSine:
        return 1.f - std::cos(t * PI / 2.f);
    case Ease::OutSine:
        return std::sin(t * PI / 2.f);
    case Ease::InOutSine:
        return 0.5f * (1.f - std::cos(t * PI));
    }
    return t;
}

const char* Easing::Name(Ease ease) {
    switch (ease) {
    case Ease::Linear:
        return "Linear";
    case Ease::InQuad:
        return "InQuad";
    case Ease::OutQuad:
        return "OutQuad";
    case Ease::InOutQuad:
        return "InOutQuad";
    case Ease::InCubic:
        return "InCubic";
    case Ease::OutCubic:
        return "OutCubic";
    case Ease::InOutCubic:
        return "InOutCubic";
    case Ease::InBack:
        return "InBack";
    case Ease::OutBack:
        return "OutBack";
    case Ease::OutBounce:
        return "OutBounce";
    case Ease::OutElastic:
        return "OutElastic";
    case Ease::InSine:
        return "InSine";
    case Ease::OutSine:
        return "OutSine";
    case Ease::InOutSine:
        return "InOutSine";
    }
    return "Unknown";
}

} // namespace platform
