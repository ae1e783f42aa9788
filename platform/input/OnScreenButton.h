#pragma once
// OnScreenButton: an on-screen button that holds its control path at (1, 0) while a pointer
// is down on it and (0, 0) otherwise, so a Button action bound to the path presses with it.

#include "platform/input/OnScreenControl.h"

namespace platform {

class OnScreenButton : public OnScreenControl {
public:
    /// A button writing to the path ("<OnScreen>/attack").
    explicit OnScreenButton(std::string path = {}) : OnScreenControl(std::move(path)) {}

    /// A pointer went down on the button: the path reads pressed.
    void OnPointerDown();
    /// The pointer was lifted (or left the button): the path reads released.
    void OnPointerUp();
    /// True between pointer down and up.
    bool IsPressed() const { return pressed_; }

private:
    bool pressed_ = false;
};

} // namespace platform
