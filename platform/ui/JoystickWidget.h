#pragma once
// JoystickWidget: the on-screen joystick drawn at a fixed place: a round background and a
// handle that follows the finger. The background's rectangle sets the joystick's centre and
// radius; the direction (each axis -1..1, +y up) goes to a control path such as
// "<OnScreen>/joystick", where an input action reads it. Built on platform/input's joystick.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/input/FixedJoystick.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

#include <string>

namespace platform {

class JoystickWidget final : public Component, public PointerHandler {
    PLATFORM_COMPONENT(JoystickWidget)

    /// The handle image's rectangle, moved to follow the finger (a child of the background).
    Handle<RectTransform> handle;
    /// Handle travel as a share of the background's radius.
    float handleRange = 1.f;
    /// Direction lengths below this read zero.
    float deadZone = 0.1f;
    /// Where the direction is written ("" for none: read Direction()).
    std::string controlPath = "<OnScreen>/joystick";

    /// The current direction, each axis -1..1 with +y up.
    Vector2 Direction() const { return joystick_.Direction(); }
    bool IsDragging() const { return joystick_.IsDragging(); }

    bool WantsPress() const override { return true; }
    bool WantsDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Layout();
    FixedJoystick joystick_;
};

} // namespace platform
