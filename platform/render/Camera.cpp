/*
 * Turns a camera's settings and its object's pose into a RenderCamera, and maps between world
 * points and screen pixels with it. Both mappings take a fresh snapshot and share one viewport
 * rectangle and aspect ratio, so they agree while the camera and screen stay unchanged.
 */
#include "platform/render/Camera.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"

namespace platform {
namespace {

// The screen rectangle the camera draws into, in pixels.
PixelRect ScreenViewport(const RenderCamera& camera) {
    return camera.PixelViewport(std::max(Screen::Width(), 1), std::max(Screen::Height(), 1));
}

} // namespace

Camera* Camera::Main() {
    World* world = World::Current();
    if (!world) return nullptr;
    Camera* found = nullptr;
    world->ForEachComponent(
        [&](Component& c) {
            auto* camera = dynamic_cast<Camera*>(&c);
            if (camera && camera->IsActiveAndEnabled() && camera->GetGameObject()->CompareTag("MainCamera")) {
                found = camera;
                return false;
            }
            return true;
        },
        false);
    return found;
}

RenderCamera Camera::ToRenderCamera() const {
    RenderCamera camera = settings_;
    // Without an object, the position and rotation already in the settings stand.
    if (const GameObject* object = GetGameObject()) {
        camera.position = object->GetTransform()->Position();
        camera.rotation = object->GetTransform()->Rotation();
    }
    return camera;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const RenderCamera camera = ToRenderCamera();
    const PixelRect rect = ScreenViewport(camera);
    const float aspect = static_cast<float>(rect.width) / static_cast<float>(rect.height);
    const Vector4 view = camera.ViewMatrix() * Vector4(world, 1.f);
    const Vector4 clip = camera.ProjectionMatrix(aspect) * view;
    // the GL view looks down -Z, so the distance in front is -z
    const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    // In perspective w is negative behind the camera, so such a point lands mirrored through the
    // view's centre; callers must check the sign of the returned z.
    const Vector2 ndc = Vector2(clip) / w;
    // With x 0 and width 800, an ndc.x of 0.5 gives (0.25 + 0.5) * 800 = 600.
    return {rect.x + (ndc.x * 0.5f + 0.5f) * rect.width, rect.y + (ndc.y * 0.5f + 0.5f) * rect.height, -view.z};
}

Vector3 Camera::ScreenPointToDirection(const Vector2& screen) const {
    const RenderCamera camera = ToRenderCamera();
    const PixelRect rect = ScreenViewport(camera);
    const float aspect = static_cast<float>(rect.width) / static_cast<float>(rect.height);
    const Matrix4x4 inverse = glm::inverse(camera.ProjectionMatrix(aspect) * camera.ViewMatrix());
    const Vector2 ndc{(screen.x - rect.x) / rect.width * 2.f - 1.f, (screen.y - rect.y) / rect.height * 2.f - 1.f};
    const Vector4 nearPoint = inverse * Vector4(ndc, -1.f, 1.f);
    const Vector4 farPoint = inverse * Vector4(ndc, 1.f, 1.f);
    // Unprojected points need their own divide by w. Subtracting two points on the pixel's line,
    // rather than the camera's position, keeps this right for orthographic views too.
    const Vector3 direction = Vector3(farPoint) / farPoint.w - Vector3(nearPoint) / nearPoint.w;
    const float len = glm::length(direction);
    // A zero or NaN length fails the test and gives the camera's forward axis.
    return len > 1e-9f ? direction / len : camera.rotation * Vector3(0.f, 0.f, 1.f);
}

} // namespace platform
