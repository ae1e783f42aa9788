#pragma once
// How a primitive is coloured: the toy look is a bright base colour lit in two tones (a lit side
// and a shade side with a soft band between), a soft rim, optional glow, optional transparency.

#include "platform/engine/Math.h"

#include <optional>

namespace platform {

/// Surface settings of one mesh instance.
struct Material {
    /// Colour of the lit side; its alpha is multiplied by alpha.
    Color color{1.f, 1.f, 1.f, 1.f};
    /// Colour of the side away from the light; when empty, the base colour under the ambient light.
    std::optional<Color> shadeColor;
    /// 0 gives smooth Lambert shading, 1 a hard two-tone band between lit and shade side.
    float toon = 0.85f;
    /// Strength of the soft light along the silhouette (0 = none).
    float rim = 0.35f;
    /// Light the surface gives off by itself, added after lighting (black = none).
    Color emissive{0.f, 0.f, 0.f, 1.f};
    /// Draws the base colour as is, ignoring lights and shadows (fog still applies).
    bool unlit = false;
    /// Opacity 0..1; below 1 the instance is drawn blended after every opaque one.
    float alpha = 1.f;

    /// A lit material of the given colour with the default toon settings.
    static Material Lit(const Color& color) {
        Material m;
        m.color = color;
        return m;
    }
    /// A lit material with an explicit shade-side colour.
    static Material TwoTone(const Color& color, const Color& shade) {
        Material m;
        m.color = color;
        m.shadeColor = shade;
        return m;
    }
    /// A material that shows its colour flat, unaffected by light.
    static Material Unlit(const Color& color) {
        Material m;
        m.color = color;
        m.unlit = true;
        m.rim = 0.f;
        return m;
    }
    /// Final opacity (base alpha times alpha, clamped to 0..1).
    float Opacity() const { return Mathf::Clamp01(color.a * alpha); }
    /// True when the instance needs blending.
    bool IsTransparent() const { return Opacity() < 0.999f; }
};

} // namespace platform
