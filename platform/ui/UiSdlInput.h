#pragma once
// UiSdlInput: feeds the window's SDL events to the UI event system: the left mouse button and
// fingers as pointers, typed text and editing keys, arrow keys and the gamepad's d-pad for
// focus, enter and the gamepad's A button for submit.

#include "platform/engine/Math.h"

union SDL_Event;

namespace platform {

class UiEventSystem;

class UiSdlInput {
public:
    /// The pointer id the mouse uses (fingers use their own ids, which are 0 or more).
    static constexpr int MOUSE_POINTER_ID = -1;

    /// Passes one event to the event system. Finger positions (0..1 of the window) are scaled
    /// to screenSize pixels, mouse positions by mouseScale (framebuffer pixels per window
    /// unit on high-density screens). Mouse events that SDL makes up from touches are left
    /// out, so a tap is not seen twice. Returns true when the UI used the event.
    static bool HandleEvent(UiEventSystem& events, const SDL_Event& event, Vector2 screenSize,
                            float mouseScale = 1);
};

} // namespace platform
