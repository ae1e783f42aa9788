#pragma once
// OverheadAnchor: keeps a screen-space UI object (a fighter's name tag and health bar) over a
// point of the world. Every late frame it projects the target's position plus a world offset
// through the main camera (the camera tagged "MainCamera") and places its RectTransform there,
// so the widget stays upright and readable whatever the fighter does. It hides the widget (its
// own CanvasGroup's alpha) while the point is behind the camera, while there is no camera or no
// target; headless runs simply keep it hidden. The parent of the anchored object should be a
// canvas or a rectangle covering it.

#include "platform/engine/Engine.h"

#include <optional>

namespace platform {
class Camera;
class CanvasGroup;
} // namespace platform

class OverheadAnchor : public platform::Component {
    PLATFORM_COMPONENT(OverheadAnchor)

    /// Frames between two searches for a main camera while none is found.
    static constexpr int CAMERA_RETRY_FRAMES = 30;

    /// The transform to follow (a fighter's head muscle); none hides the widget.
    platform::Handle<platform::Transform> target;
    /// Offset from the target's position in world units (0.45 m up clears a head).
    platform::Vector3 worldOffset{0.f, 0.45f, 0.f};
    /// Extra offset on screen in reference pixels (y down), after the projection.
    platform::Vector2 screenOffset{0.f, 0.f};

    /// True while the widget is shown (the point was in front of a camera at the last late frame).
    bool Visible() const { return visible_; }
    /// The world point the widget is placed over, or nullopt without a target.
    std::optional<platform::Vector3> WorldPoint() const;
    /// Places the widget now: projects the point, moves the RectTransform, shows or hides it.
    void Place();

    void LateUpdate() override;

private:
    // the main camera, looked up at most once per frame for every anchor of the world
    static platform::Camera* MainCamera();
    void SetVisible(bool visible);

    bool visible_ = true;
    platform::Handle<platform::CanvasGroup> group_;
};
