#pragma once
// An immediate-mode GUI for development overlays (frame time, cheat buttons): components that
// derive from GuiBehaviour draw labels and buttons in OnGUI, in screen pixels from the top-left,
// once per rendered frame. Drawn with Dear ImGui over everything else; headless runs never call
// OnGUI.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <string_view>

namespace platform {

/// A rectangle in screen pixels (x, y from the top-left).
struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
};

/// Base of components that draw immediate-mode GUI.
class GuiBehaviour : public Component {
public:
    /// Draws this frame's labels and buttons through Gui.
    virtual void OnGUI() = 0;
    /// Whether OnGUI draws anything this frame; with no drawer, the GUI layer skips its frame.
    virtual bool DrawsGui() const { return true; }
};

class Gui {
public:
    /// The screen size in pixels while drawing.
    static Vector2 ScreenSize();
    /// Text anchored at the rectangle's top-left, at a font size in pixels.
    static void Label(const GuiRect& rect, std::string_view text, float fontSize, const Color& color);
    /// A button filling the rectangle; true on the frame it was clicked.
    static bool Button(const GuiRect& rect, std::string_view text, float fontSize);
};

} // namespace platform
