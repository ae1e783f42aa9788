#pragma once
// The screen the game draws to: size in pixels and density. The window keeps it up to date;
// headless runs keep the phone-shaped default.

namespace platform {

class Screen {
public:
    /// Width in pixels (540 until a window reports its size).
    static int Width();
    /// Height in pixels (960 until a window reports its size).
    static int Height();
    /// Pixel density in dots per inch (160 when unknown).
    static float Dpi();
    /// Called by the window when its drawable size changes; sizes below 1 become 1.
    static void SetSize(int width, int height);
    /// Called by the window with the display's density; non-positive values mean unknown.
    static void SetDpi(float dpi);
};

} // namespace platform
