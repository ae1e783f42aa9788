/*
 * Sends a fixed value on press and on release, remembering the last.
 */
#include "platform/input/OnScreenButton.h"

namespace platform {

void OnScreenButton::OnPointerDown() {
    pressed_ = true;
    SendValue({1.f, 0.f});
}

void OnScreenButton::OnPointerUp() {
    pressed_ = false;
    SendValue({0.f, 0.f});
}

} // namespace platform
