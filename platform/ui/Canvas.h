#pragma once
// Canvas: the root of a UI hierarchy. Widgets below it are laid out in reference pixels
// (1080x1920 by default) and the canvas scales them to the screen, blending between matching
// the screen's width and its height (0 = width, 1 = height) on a logarithmic scale.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"

#include <vector>

namespace platform {

class Graphic;

class Canvas final : public Component {
    PLATFORM_COMPONENT(Canvas)

    /// The layout size in reference pixels the screens are designed for.
    Vector2 ReferenceResolution() const { return referenceResolution_; }
    /// Sets the reference size; non-positive sides are logged and ignored.
    void SetReferenceResolution(Vector2 size);
    /// The size in screen pixels the canvas covers.
    Vector2 ScreenSize() const { return screenSize_; }
    /// Sets the screen size in pixels; non-positive sides are logged and ignored.
    void SetScreenSize(Vector2 size);
    /// 0 matches the screen width, 1 its height, values between blend (clamped to 0..1).
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match) { match_ = Mathf::Clamp01(match); }
    /// Canvases with a higher sort order draw on top and get the pointer first.
    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order) { sortOrder_ = order; }

    /// Screen pixels per reference pixel.
    float ScaleFactor() const;
    /// The canvas rectangle in reference pixels: (0, 0) to the screen size over the scale factor.
    Rect CanvasRect() const;

    /// Every graphic under this canvas in draw order (depth first, later siblings on top);
    /// inactive objects and disabled graphics are left out.
    std::vector<Graphic*> GraphicsInDrawOrder() const;

    /// The running root canvases of the current world (canvases with no canvas above them),
    /// bottom first: by sort order, then by hierarchy order.
    static std::vector<Canvas*> RootCanvases();
    /// Sets the screen size of every root canvas.
    static void SetScreenSizeForAll(Vector2 size);

private:
    Vector2 referenceResolution_{1080, 1920};
    Vector2 screenSize_{1080, 1920};
    float match_ = 0.5f;
    int sortOrder_ = 0;
};

} // namespace platform
