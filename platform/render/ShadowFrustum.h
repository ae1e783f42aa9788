#pragma once
// Where the directional light's shadow map looks: an orthographic box along the light that
// holds the part of the camera's view within the shadow distance, plus every caster between it
// and the light. The box is snapped to whole shadow-map texels so shadows do not shimmer while
// the camera moves.

#include "platform/engine/Math.h"
#include "platform/render/Lighting.h"
#include "platform/render/RenderCamera.h"

namespace platform {

/// A bounding sphere in world space.
struct BoundingSphere {
    Vector3 centre{0.f};
    float radius = 0.f;
};

class ShadowFrustum {
public:
    /// Fits the light's box around the camera's view up to the light's shadow distance.
    ShadowFrustum(const RenderCamera& camera, float aspect, const DirectionalLight& light, int mapSize);

    /// True when a caster's bounds can throw a shadow into the box.
    bool MayCastInto(const BoundingSphere& caster) const;
    /// Pulls the box's near side toward the light so the caster fits in depth.
    void IncludeCaster(const BoundingSphere& caster);

    /// World-to-light-clip matrix.
    Matrix4x4 ViewProjection() const;
    /// Size of one shadow-map texel in world units.
    float TexelSize() const { return 2.f * radius_ / static_cast<float>(mapSize_); }
    /// Centre and radius of the view part the shadows cover.
    BoundingSphere Coverage() const { return {centre_, radius_}; }

private:
    Matrix4x4 lightRotation_{1.f}; // world to light space, the light looking down -Z
    Vector3 centre_{0.f};
    Vector3 centreLight_{0.f};     // centre in light space, snapped to texels
    float radius_ = 1.f;
    float nearDepth_ = 0.f, farDepth_ = 1.f; // depths along the light from its origin plane
    int mapSize_ = 1;
};

} // namespace platform
