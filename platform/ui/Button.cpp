/*
 * Routes pointer clicks and submit through Press, so both obey the same interactable check.
 */
#include "platform/ui/Button.h"

namespace platform {

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick_.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

void Button::OnSubmit() {
    Press();
}

} // namespace platform
