#pragma once
// GuiLayer: runs the immediate-mode GUI in a window: takes the window's events, and each frame
// calls OnGUI of every running GuiBehaviour of the current world and draws the result with
// OpenGL. Owns its Dear ImGui context, so it never disturbs other users of Dear ImGui.

#include "platform/engine/Math.h"

struct ImGuiContext;

namespace platform {

class GuiLayer {
public:
    GuiLayer();
    ~GuiLayer();
    GuiLayer(const GuiLayer&) = delete;
    GuiLayer& operator=(const GuiLayer&) = delete;

    /// Binds to an SDL window (SDL_Window*) and the current GL context; false on failure.
    bool Initialize(void* sdlWindow, void* glContext);
    bool IsReady() const { return ready_; }
    /// Hands one SDL event (const SDL_Event*) to the GUI; true when the GUI wants it for itself
    /// (a press on one of its buttons).
    bool ProcessEvent(const void* sdlEvent);
    /// Draws every GuiBehaviour over the frame; a frame with none draws nothing.
    void Render(Vector2 framebufferSize);

private:
    ImGuiContext* context_ = nullptr;
    bool ready_ = false;
    bool sdlReady_ = false;
};

} // namespace platform
