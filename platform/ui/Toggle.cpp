/*
 * Keeps the state and its graphic in step: clicks and submits go through SetIsOn, which updates
 * the graphic before the listeners run.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

namespace platform {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged_.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowState();
}

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    // A newly attached graphic takes the current state at once.
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnSubmit() {
    if (IsInteractable()) SetIsOn(!isOn_);
}

} // namespace platform
