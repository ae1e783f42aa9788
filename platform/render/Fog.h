#pragma once
// Distance fog: how much of a surface's colour survives at a distance from the camera. The
// background counts as lying at the camera's far plane, so dense fog also colours the sky.

#include "platform/engine/Math.h"

namespace platform {

/// How fog grows with distance.
enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

/// Fog settings of a scene.
struct Fog {
    /// How fog grows with distance (Off: no fog).
    FogMode mode = FogMode::Off;
    /// What surfaces and the background fade toward.
    Color color{0.8f, 0.86f, 0.95f, 1.f};
    /// Linear fog starts at this distance (units)...
    float start = 10.f;
    /// ...and hides everything from this distance (units).
    float end = 100.f;
    /// Density per unit for the exponential modes.
    float density = 0.02f;

    /// Fraction 0..1 of a surface's own colour that remains at the distance (1 = no fog).
    float Visibility(float distance) const;
};

} // namespace platform
