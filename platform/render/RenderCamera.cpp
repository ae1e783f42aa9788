/*
 * Turns camera settings into the matrices and pixel rectangle for one draw. ClipRange repairs the
 * near and far distances, and ProjectionMatrix takes them from it, so perspective and orthographic
 * views share the same limits. The camera's own fields stay as they were set; only the results are
 * corrected.
 */
#include "platform/render/RenderCamera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace platform {
namespace {
constexpr float MIN_NEAR = 1e-3f;      // closer near planes wreck depth precision
constexpr float MIN_DEPTH_RANGE = 1e-3f;
constexpr float MIN_ASPECT = 1e-4f;    // a 1-pixel-wide window
constexpr float MAX_ASPECT = 1e4f;     // a 1-pixel-high window
} // namespace

Vector2 RenderCamera::ClipRange() const {
    const float n = std::isfinite(nearClip) ? std::max(nearClip, MIN_NEAR) : MIN_NEAR;
    // A far plane at or before the near one is pushed just past it: near 5 and far 2 give 5 and
    // 5.001.
    const float f = std::isfinite(farClip) ? std::max(farClip, n + MIN_DEPTH_RANGE) : n + 1000.f;
    return {n, f};
}

Matrix4x4 RenderCamera::ViewMatrix() const {
    // camera-to-world is translate * rotate; the view is its inverse with Z mirrored so that
    // the camera's +Z forward becomes GL's -Z
    const Matrix4x4 rotationMatrix = glm::mat4_cast(glm::normalize(rotation));
    // Normalising makes this a pure rotation, whose transpose is its inverse. The translation
    // stands rightmost, so it is undone first.
    const Matrix4x4 inverse = glm::transpose(rotationMatrix) * glm::translate(Matrix4x4(1.f), -position);
    return glm::scale(Matrix4x4(1.f), Vector3(1.f, 1.f, -1.f)) * inverse;
}

Matrix4x4 RenderCamera::ProjectionMatrix(float aspect) const {
    const float a = std::isfinite(aspect) ? Mathf::Clamp(aspect, MIN_ASPECT, MAX_ASPECT) : 1.f;
    const Vector2 clip = ClipRange();
    if (orthographic) {
        const float h = std::max(std::fabs(orthographicSize), 1e-4f);
        return glm::ortho(-h * a, h * a, -h, h, clip.x, clip.y);
    }
    const float fov = Mathf::Clamp(std::isfinite(fieldOfView) ? fieldOfView : 60.f, 0.1f, 179.f);
    return glm::perspective(fov * Mathf::Deg2Rad, a, clip.x, clip.y);
}

PixelRect RenderCamera::PixelViewport(int targetWidth, int targetHeight) const {
    if (targetWidth <= 0 || targetHeight <= 0) return {};
    auto clamp01 = [](float v) { return std::isfinite(v) ? Mathf::Clamp01(v) : 0.f; };
    const float x0 = clamp01(viewport.x), y0 = clamp01(viewport.y);
    const float x1 = clamp01(viewport.x + viewport.z), y1 = clamp01(viewport.y + viewport.w);
    PixelRect rect;
    rect.x = std::min(static_cast<int>(std::lround(x0 * targetWidth)), targetWidth - 1);
    rect.y = std::min(static_cast<int>(std::lround(y0 * targetHeight)), targetHeight - 1);
    // Sizes come from rounded edges, so neighbouring viewports meet without a gap: halves of a
    // 5-pixel target cover 0 to 3 and 3 to 5.
    rect.width = std::max(static_cast<int>(std::lround(x1 * targetWidth)) - rect.x, 1);
    rect.height = std::max(static_cast<int>(std::lround(y1 * targetHeight)) - rect.y, 1);
    return rect;
}

} // namespace platform
