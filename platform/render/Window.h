#pragma once
// The game's window and its OpenGL 3.3 core context (SDL2 + libepoxy). Works under X, Wayland
// and with SDL_VIDEODRIVER=offscreen (Mesa over EGL, no display server). Events and input are
// not handled here; the input module pumps them.

#include "platform/render/Image.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace platform {

/// How to open the window.
struct WindowSettings {
    /// Title bar text.
    std::string title = "Knockabout";
    /// Size in screen units (portrait by default).
    int width = 540;
    int height = 960;
    /// Desktop fullscreen from the start.
    bool fullscreen = false;
    /// The user may resize the window.
    bool resizable = true;
    /// Waits for the display's refresh when the driver allows it.
    bool vsync = true;
    /// Multisample anti-aliasing samples (0 = off); falls back to off when unsupported.
    int msaaSamples = 4;
    /// Keeps multisampling on a renderer that draws on the CPU, where it halves the frame rate
    /// and holds four samples of colour and depth per pixel in memory; off there by default.
    bool msaaOnSoftwareRenderer = false;
    /// Keeps the window off screen (tests, screenshots).
    bool hidden = false;
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and makes its GL context current; false with Error() set when there is
    /// no display, no GL 3.3 core, or the window is already open.
    bool Open(const WindowSettings& settings = {});
    /// Closes the window and its context; safe to call when closed.
    void Close();
    /// Multisample anti-aliasing samples the window's framebuffer has (0 = none or closed).
    int MsaaSamples() const;
    /// Whether a GL_RENDERER string names a renderer that draws on the CPU (llvmpipe, softpipe...).
    static bool IsSoftwareRenderer(std::string_view renderer);
    /// True between a successful Open and Close.
    bool IsOpen() const;
    /// Why the last Open failed (empty after a success).
    const std::string& Error() const { return error_; }

    /// Size in screen units.
    glm::ivec2 Size() const;
    /// Resizes the window (sizes below 1 become 1); ignored in fullscreen. Under the offscreen
    /// driver this swaps in a new SDL window with the same GL context, so NativeWindow() changes.
    void SetSize(int width, int height);
    /// Size of the GL drawable in pixels (larger than Size() on high-density screens).
    glm::ivec2 DrawableSize() const;
    /// Drawable pixels per screen unit (1 on ordinary screens).
    float PixelDensity() const;
    /// The display's diagonal dots per inch; 96 when the system does not say.
    float Dpi() const;
    /// True in fullscreen.
    bool IsFullscreen() const;
    /// Switches between a window and desktop fullscreen; false when the system refuses.
    bool SetFullscreen(bool fullscreen);
    /// True when swaps wait for the display.
    bool VSync() const { return vsync_; }
    /// Turns waiting for the display on or off; false when the driver refuses.
    bool SetVSync(bool vsync);
    /// Changes the title bar text.
    void SetTitle(const std::string& title);

    /// Makes this window's GL context current on the calling thread.
    void MakeCurrent();
    /// Shows what was drawn, then brings Screen up to date if the drawable changed size.
    void SwapBuffers();
    /// Tells Screen the drawable's size and the display's density (done on open, resize,
    /// fullscreen and every swap; call it after handling a resize event to see it at once).
    void SyncScreen();
    /// Reads the back buffer (what the next swap shows), top row first; empty when closed.
    Image ReadPixels() const;
    /// Writes the back buffer to a PNG; false (and logged) on failure.
    bool SaveScreenshotPng(const std::string& path) const;

    /// The SDL_Window* behind this window, for platform modules only (see WindowSdl.h).
    void* NativeWindow() const;
    /// The SDL_GLContext behind this window, for platform modules only.
    void* NativeContext() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
    bool vsync_ = false;
    glm::ivec2 windowedSize_{0}; // size to return to from fullscreen (offscreen driver)
    glm::ivec2 screenSize_{0};   // drawable size last told to Screen
};

} // namespace platform
