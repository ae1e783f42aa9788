/*
 * Carries a press to the on-screen control and the face image; down, up and disabling while held
 * all go through Press, so both change together.
 */
#include "content/AttackButton.h"

#include "platform/ui/UiImage.h"

using namespace platform;

// Copies the control's path, not its pressed state.
AttackButton::AttackButton(const AttackButton& other)
    : Component(other), PointerHandler(other), face(other.face), control_(other.control_.Path()) {}

void AttackButton::OnPointerDown(const PointerEventData&) { Press(true); }

void AttackButton::OnPointerUp(const PointerEventData&) { Press(false); }

void AttackButton::OnDisable() {
    if (control_.IsPressed()) Press(false);
}

void AttackButton::Press(bool down) {
    if (down)
        control_.OnPointerDown();
    else
        control_.OnPointerUp();
    if (UiImage* image = face.Get()) image->SetPressed(down);
}
