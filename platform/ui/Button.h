#pragma once
// Button: runs its click callbacks when the player presses and releases on it while it is
// interactable, or presses submit while it has focus.

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace platform {

class Button final : public Selectable {
    PLATFORM_COMPONENT(Button)

    /// Called on each click.
    UiEvent<>& OnClick() { return onClick_; }

    /// Clicks the button as the player would; ignored (returns false) when not interactable.
    bool Press();

    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit() override;

private:
    UiEvent<> onClick_;
};

} // namespace platform
