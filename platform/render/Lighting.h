#pragma once
// The scene's light: one directional key light that casts shadows, and a hemisphere ambient
// (a sky colour from above blending into a ground colour from below). Surfaces are drawn in two
// tones: the lit side shows the base colour under the key light (intensity 1 shows it as
// picked), the shade side shows it under the ambient.

#include "platform/engine/Math.h"

namespace platform {

/// The directional key light (the sun of an arena).
struct DirectionalLight {
    /// False turns the light off; the scene is then lit by the ambient alone.
    bool enabled = true;
    /// Direction the light travels, world space (need not be unit length).
    Vector3 direction{0.35f, -0.8f, 0.5f};
    /// Colour of the light (warm by default).
    Color color{1.f, 0.96f, 0.88f, 1.f};
    /// Multiplies the colour; about 0.9 with the default ambient shows base colours as picked.
    float intensity = 0.9f;
    /// Casts shadows from instances that cast them.
    bool shadows = true;
    /// How dark shadows get, 0 (none) .. 1 (ambient only).
    float shadowStrength = 0.7f;
    /// Shadows are drawn up to this distance from the camera (units).
    float shadowDistance = 40.f;
    /// Blur radius of shadow edges in shadow-map texels (0 = hard edges).
    float shadowSoftness = 1.5f;
};

/// Hemisphere ambient light.
struct AmbientLight {
    /// Light on the shade side of surfaces that face up.
    Color sky{0.7f, 0.78f, 0.95f, 1.f};
    /// Light on the shade side of surfaces that face down (bounce from the floor).
    Color ground{0.5f, 0.45f, 0.45f, 1.f};
    /// Multiplies both colours.
    float intensity = 1.f;
};

} // namespace platform
