#pragma once
// Toggle: an on/off switch (settings: sound, music, vibration). A click or submit flips it;
// its graphic (a check mark or the lit knob) shows only while it is on.

#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace platform {

class Toggle final : public Selectable {
    PLATFORM_COMPONENT(Toggle)

    /// The switch state.
    bool IsOn() const { return isOn_; }
    /// Sets the state; the value-changed callbacks run when it changes.
    void SetIsOn(bool on);
    /// Sets the state without running the callbacks (loading saved settings).
    void SetIsOnWithoutNotify(bool on);
    /// The graphic shown while on.
    Graphic* GetGraphic() const { return graphic_.Get(); }
    void SetGraphic(Graphic* g);
    /// Called with the new state.
    UiEvent<bool>& OnValueChanged() { return onValueChanged_; }

    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit() override;
    void OnEnable() override { ShowState(); }

private:
    void ShowState();

    Handle<Graphic> graphic_;
    bool isOn_ = false;
    UiEvent<bool> onValueChanged_;
};

} // namespace platform
