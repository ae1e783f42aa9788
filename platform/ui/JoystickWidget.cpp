#include "platform/ui/JoystickWidget.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

void JoystickWidget::Layout() {
    // The joystick works in screen pixels; the widget is laid out on the canvas.
    Rect r = RectTransform::ScreenRectOf(GetGameObject());
    float radius = std::max(1.f, std::min(r.width, r.height) * 0.5f);
    joystick_.SetCenter({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    joystick_.SetRadius(radius);
    joystick_.SetHandleRange(std::max(1.f, radius * handleRange));
    joystick_.SetDeadZone(Mathf::Clamp01(deadZone));
    if (joystick_.Path() != controlPath) joystick_.SetPath(controlPath);
}

void JoystickWidget::OnPointerDown(const PointerEventData& e) {
    Layout();
    joystick_.OnPointerDown(e.position);
}

void JoystickWidget::OnDrag(const PointerEventData& e) { joystick_.OnDrag(e.position); }

void JoystickWidget::OnPointerUp(const PointerEventData&) { joystick_.OnPointerUp(); }

void JoystickWidget::OnDisable() { joystick_.OnPointerUp(); }

void JoystickWidget::LateUpdate() {
    Layout();
    RectTransform* knob = handle.Get();
    if (!knob) return;
    // Place the handle at the joystick's handle position, in the background's canvas units.
    Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>(true);
    float scale = canvas ? std::max(canvas->ScaleFactor(), 1e-3f) : 1.f;
    Vector2 offset = (joystick_.HandlePosition() - joystick_.Center()) / scale;
    knob->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    knob->SetAnchoredPosition(offset);
}

} // namespace platform
