#pragma once
// For platform modules that talk to SDL themselves (input, the UI's back end): the SDL objects
// behind a Window. Game code never includes this header.

#include "platform/render/Window.h"

#include <SDL.h>

namespace platform {

/// The window's SDL_Window, or null when closed.
inline SDL_Window* GetSdlWindow(const Window& window) { return static_cast<SDL_Window*>(window.NativeWindow()); }
/// The window's GL context, or null when closed.
inline SDL_GLContext GetSdlGlContext(const Window& window) { return window.NativeContext(); }

} // namespace platform
