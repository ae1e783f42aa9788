#pragma once
// GameEvents: the window's event pump. Window events become quit, pause/resume and resizes;
// mouse, touch, typed text and menu keys go to the UI; keys and gamepads go to the input
// actions; F11 and Alt+Enter switch fullscreen.

namespace platform {
class Window;
class InputSystem;
class GuiLayer;
} // namespace platform

class GameEvents {
public:
    GameEvents(platform::Window& window, platform::InputSystem& input, platform::GuiLayer& gui);
    ~GameEvents();
    GameEvents(const GameEvents&) = delete;
    GameEvents& operator=(const GameEvents&) = delete;

    /// Handles every pending event.
    void Pump();

private:
    void Handle(const void* sdlEvent);

    platform::Window& window_;
    platform::InputSystem& input_;
    platform::GuiLayer& gui_;
    int textListener_ = 0;
};
