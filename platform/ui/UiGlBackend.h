#pragma once
// UiGlBackend: draws a UiRenderer's draw data with Dear ImGui's OpenGL 3 back end into the
// current GL context (the game window's, or an off-screen one in tests), and reads pixels back
// for screenshots and tests. It keeps its own ImGui context, so a debug overlay that uses
// ImGui elsewhere is not disturbed. Destroy it while its GL context is still current, and
// before the renderer whose fonts it uploads.

#include "platform/engine/Math.h"

#include <cstdint>
#include <vector>

struct ImGuiContext;

namespace platform {

class UiRenderer;

/// RGBA pixels read from the framebuffer, top row first.
struct UiPixels {
    /// Size in pixels.
    int width = 0, height = 0;
    /// Four bytes per pixel, rows top first.
    std::vector<uint8_t> rgba;
    /// The pixel at x, y from the top-left; transparent black outside.
    Color At(int x, int y) const;
};

class UiGlBackend {
public:
    /// Sets up the back end for a renderer's fonts; needs a current GL 3.3 context. When
    /// there is none, IsReady stays false and Render does nothing.
    explicit UiGlBackend(UiRenderer& renderer);
    /// Releases the GL objects and the ImGui context.
    ~UiGlBackend();
    UiGlBackend(const UiGlBackend&) = delete;
    UiGlBackend& operator=(const UiGlBackend&) = delete;

    /// True when the GL side was set up.
    bool IsReady() const { return ready_; }
    /// Prepares the fonts (uploading the atlas again after a rebuild), builds the canvases'
    /// draw data for a framebuffer of this size and draws it over what is there.
    void Render(Vector2 framebufferSize);
    /// Reads a rectangle of the framebuffer (x, y from the top-left of a framebuffer of this
    /// height); empty when not ready.
    UiPixels ReadPixels(int x, int y, int width, int height, int framebufferHeight) const;

private:
    UiRenderer& renderer_;
    ImGuiContext* context_ = nullptr;
    int uploadedRevision_ = -1;
    bool ready_ = false;
};

} // namespace platform
