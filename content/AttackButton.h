#pragma once
// AttackButton: the on-screen attack button. While a finger holds it, its control path
// ("<OnScreen>/attack", read by the fighter's "Attack" action) reads pressed, and its face sinks
// onto its darker edge.

#include "platform/engine/Engine.h"
#include "platform/input/OnScreenButton.h"
#include "platform/ui/PointerHandler.h"

#include <string>

namespace platform {
class UiImage;
}

class AttackButton : public platform::Component, public platform::PointerHandler {
    PLATFORM_COMPONENT(AttackButton)

    AttackButton() = default;
    AttackButton(const AttackButton& other);

    /// The face drawn pressed while held (none: no pressed look).
    platform::Handle<platform::UiImage> face;

    /// The control path the button holds.
    const std::string& ControlPath() const { return control_.Path(); }
    /// Binds another "<OnScreen>/" path.
    void SetControlPath(std::string path) { control_.SetPath(std::move(path)); }
    /// True while a finger holds the button.
    bool IsPressed() const { return control_.IsPressed(); }

    bool WantsPress() const override { return true; }
    void OnPointerDown(const platform::PointerEventData& e) override;
    void OnPointerUp(const platform::PointerEventData& e) override;
    /// Lets go of the control, so a hidden button never stays held.
    void OnDisable() override;

private:
    void Press(bool down);
    platform::OnScreenButton control_{"<OnScreen>/attack"};
};
