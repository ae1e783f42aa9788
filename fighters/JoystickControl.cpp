#include "fighters/JoystickControl.h"

#include "platform/ui/JoystickWidget.h"

using namespace platform;

JoystickControl::JoystickControl(const JoystickControl& other)
    : Component(other), PointerHandler(other), m_ControlPath(other.m_ControlPath), control_(other.m_ControlPath) {}

void JoystickControl::SetControlPath(std::string path) {
    m_ControlPath = std::move(path);
    control_.SetPath(m_ControlPath);
}

JoystickWidget* JoystickControl::Joystick() const { return joystick_.Get(); }

void JoystickControl::FindWidget() {
    if (joystick_) return;
    GameObject* go = GetGameObject();
    JoystickWidget* widget = go ? go->GetComponent<JoystickWidget>() : nullptr;
    if (!widget) return;
    joystick_ = widget;
    // This bridge is the only writer of the control: the widget only tracks the finger.
    widget->controlPath = "";
    // The UI hands a pointer to the first component of an object that takes it. A widget
    // added before this bridge would take every press and drag itself, so it is switched off
    // and laid out from here instead.
    for (const auto& c : go->Components()) {
        if (c.get() == this) break;
        if (c.get() == widget) {
            widget->SetEnabled(false);
            widgetSilenced_ = true;
            break;
        }
    }
}

void JoystickControl::Awake() {
    if (control_.Path() != m_ControlPath) control_.SetPath(m_ControlPath);
    FindWidget();
}

void JoystickControl::Start() {
    FindWidget();
    if (!joystick_) Log::Warning("FIGHTER: joystick control on " + GetGameObject()->Name() + " finds no joystick widget");
}

void JoystickControl::LateUpdate() {
    if (widgetSilenced_)
        if (JoystickWidget* widget = joystick_.Get()) widget->LateUpdate();
}

void JoystickControl::OnDisable() {
    // Nothing may stay held while the control is away.
    if (control_.SentValue() != Vector2(0.f)) control_.Send(Vector2(0.f));
}

void JoystickControl::OnPointerDown(const PointerEventData& e) {
    FindWidget();
    if (JoystickWidget* widget = joystick_.Get()) widget->OnPointerDown(e);
}

void JoystickControl::OnDrag(const PointerEventData& e) {
    FindWidget();
    JoystickWidget* widget = joystick_.Get();
    if (!widget) return;
    widget->OnDrag(e);
    control_.Send(widget->Direction());
}

void JoystickControl::OnPointerUp(const PointerEventData& e) {
    control_.Send(Vector2(0.f));
    FindWidget();
    if (JoystickWidget* widget = joystick_.Get()) widget->OnPointerUp(e);
}
