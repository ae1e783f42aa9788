#pragma once
// Light: the directional key light of a scene, shining along its GameObject's +Z. When several
// are active, the RenderSystem uses the brightest.

#include "platform/engine/Component.h"
#include "platform/render/Lighting.h"

namespace platform {

class Light : public Component {
    PLATFORM_COMPONENT(Light)

public:
    /// Colour of the light.
    Color GetColor() const { return settings_.color; }
    void SetColor(const Color& color) { settings_.color = color; }
    /// Multiplies the colour.
    float Intensity() const { return settings_.intensity; }
    void SetIntensity(float intensity) { settings_.intensity = intensity; }
    /// Whether the light casts shadows.
    bool Shadows() const { return settings_.shadows; }
    void SetShadows(bool shadows) { settings_.shadows = shadows; }
    /// How dark shadows get, 0..1.
    float ShadowStrength() const { return settings_.shadowStrength; }
    void SetShadowStrength(float strength) { settings_.shadowStrength = strength; }
    /// Shadows are drawn up to this distance from the camera (units).
    float ShadowDistance() const { return settings_.shadowDistance; }
    void SetShadowDistance(float distance) { settings_.shadowDistance = distance; }
    /// Blur radius of shadow edges in shadow-map texels.
    float ShadowSoftness() const { return settings_.shadowSoftness; }
    void SetShadowSoftness(float texels) { settings_.shadowSoftness = texels; }

    /// The light as the renderer takes it, shining along the Transform's forward.
    DirectionalLight ToDirectionalLight() const;

private:
    DirectionalLight settings_;
};

} // namespace platform
