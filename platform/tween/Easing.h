#pragma once
// Easing curves for tweens: each maps the linear progress of a tween (0 at its start, 1 at its
// end) to the fraction of the way the value has moved. Back and elastic curves overshoot.

namespace platform {

/// The shape of a tween's motion; OutQuad (fast start, gentle stop) is the default of every tween.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    OutBounce,
    OutElastic,
    InSine,
    OutSine,
    InOutSine,
};

class Easing {
public:
    /// The eased fraction at progress t; t is clamped to 0..1, and 0 and 1 map exactly to 0 and 1.
    static float Evaluate(Ease ease, float t);
    /// The curve's name for logs ("OutQuad").
    static const char* Name(Ease ease);
};

} // namespace platform
