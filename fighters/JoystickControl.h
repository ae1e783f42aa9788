#pragma once
// JoystickControl: the bridge from the on-screen joystick widget to the input system. It takes
// the pointer notifications of its screen area, hands them to the widget and sends the widget's
// direction to the control it is bound to ("<OnScreen>/joystick"), which the Move action reads.

#include "platform/engine/Engine.h"
#include "platform/input/OnScreenControl.h"
#include "platform/ui/PointerHandler.h"

#include <string>

namespace platform {
class JoystickWidget;
}

class JoystickControl : public platform::Component, public platform::PointerHandler {
    PLATFORM_COMPONENT(JoystickControl)

    JoystickControl() = default;
    JoystickControl(const JoystickControl& other);

    /// The input control it drives.
    std::string m_ControlPath = "<OnScreen>/joystick";
    const std::string& ControlPath() const { return m_ControlPath; }
    void SetControlPath(std::string path);

    /// The widget on the same object (found when the control wakes), or null.
    platform::JoystickWidget* Joystick() const;

    bool WantsPress() const override { return true; }
    bool WantsDrag() const override { return true; }
    void OnPointerDown(const platform::PointerEventData& e) override;
    void OnDrag(const platform::PointerEventData& e) override;
    void OnPointerUp(const platform::PointerEventData& e) override;

    void Awake() override;
    void Start() override;
    /// Lays the widget's handle out when the widget had to be switched off (see the .cpp).
    void LateUpdate() override;
    void OnDisable() override;

    /// The value last sent to the bound control.
    platform::Vector2 SentValue() const { return control_.SentValue(); }

private:
    // The on-screen control this bridge writes through (its sending is protected).
    class Sender : public platform::OnScreenControl {
    public:
        using platform::OnScreenControl::OnScreenControl;
        bool Send(const platform::Vector2& value) { return SendValue(value); }
    };
    void FindWidget();

    platform::Handle<platform::JoystickWidget> joystick_;
    Sender control_;
    bool widgetSilenced_ = false;
};
