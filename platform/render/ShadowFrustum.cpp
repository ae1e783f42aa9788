#include "platform/render/ShadowFrustum.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace platform {

ShadowFrustum::ShadowFrustum(const RenderCamera& camera, float aspect, const DirectionalLight& light, int mapSize)
    : mapSize_(std::max(mapSize, 1)) {
    // the camera's view cut at the shadow distance
    RenderCamera slice = camera;
    const Vector2 clip = camera.ClipRange();
    slice.farClip = Mathf::Clamp(light.shadowDistance, clip.x + 1e-3f, clip.y);
    const Matrix4x4 inverse = glm::inverse(slice.ProjectionMatrix(aspect) * slice.ViewMatrix());
    Vector3 corners[8];
    Vector3 sum{0.f};
    for (int i = 0; i < 8; ++i) {
        const Vector4 ndc{(i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f, 1.f};
        const Vector4 world = inverse * ndc;
        corners[i] = Vector3(world) / world.w;
        sum += corners[i];
    }
    // a sphere around the slice keeps the box the same size however the camera turns
    centre_ = sum / 8.f;
    radius_ = 0.f;
    for (const Vector3& c : corners) radius_ = std::max(radius_, glm::length(c - centre_));
    radius_ = std::max(std::ceil(radius_ * 16.f) / 16.f, 0.0625f);

    // light space: a rotation only, so snapping moves the box in whole texels
    Vector3 dir = light.direction;
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vector3(0.f, -1.f, 0.f);
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0.f, 0.f, 1.f) : Vector3(0.f, 1.f, 0.f);
    lightRotation_ = glm::lookAt(Vector3(0.f), dir, up);
    centreLight_ = Vector3(lightRotation_ * Vector4(centre_, 1.f));
    const float texel = TexelSize();
    centreLight_.x = std::floor(centreLight_.x / texel) * texel;
    centreLight_.y = std::floor(centreLight_.y / texel) * texel;
    // depth along the light is -z in light space
    nearDepth_ = -centreLight_.z - radius_;
    farDepth_ = -centreLight_.z + radius_;
}

bool ShadowFrustum::MayCastInto(const BoundingSphere& caster) const {
    const Vector3 p = Vector3(lightRotation_ * Vector4(caster.centre, 1.f));
    const float reach = radius_ + caster.radius;
    // shadows fall along the light, so anything beside the box or wholly behind it cannot reach it
    return std::fabs(p.x - centreLight_.x) <= reach && std::fabs(p.y - centreLight_.y) <= reach &&
           -p.z - caster.radius <= farDepth_;
}

void ShadowFrustum::IncludeCaster(const BoundingSphere& caster) {
    const Vector3 p = Vector3(lightRotation_ * Vector4(caster.centre, 1.f));
    nearDepth_ = std::min(nearDepth_, -p.z - caster.radius);
}

Matrix4x4 ShadowFrustum::ViewProjection() const {
    const float x = centreLight_.x, y = centreLight_.y;
    // a little depth margin so casters touching the ends are not clipped
    const float margin = 0.01f * (farDepth_ - nearDepth_) + 0.01f;
    const Matrix4x4 projection =
        glm::ortho(x - radius_, x + radius_, y - radius_, y + radius_, nearDepth_ - margin, farDepth_ + margin);
    return projection * lightRotation_;
}

} // namespace platform
