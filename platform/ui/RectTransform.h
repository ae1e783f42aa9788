#pragma once
// RectTransform: the rectangle of a UI object inside its parent's rectangle. Anchors (0..1 of
// the parent, (0,0) its top-left corner, (1,1) its bottom-right) give the reference corners;
// the size delta adds to the distance between them; the pivot (0..1 of the own rectangle) is
// placed at the anchor point plus the anchored position. Units are reference pixels of the
// canvas, y down. The object's Transform local scale (x, y) scales the rectangle and its
// children around the pivot (for pop-in tweens); rotation is not used by the UI.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

class Canvas;

/// Where a rectangle lies on the canvas: its unscaled rectangle and the mapping
/// (canvas = offset + scale * local) that the scales of it and its ancestors apply.
struct RectLayout {
    /// The rectangle before scales, in canvas units.
    Rect rect;
    /// Translation of the mapping to canvas units.
    Vector2 offset{0};
    /// Scale of the mapping to canvas units.
    Vector2 scale{1};
    /// The rectangle after the scales, in canvas units.
    Rect Scaled() const { return Rect::MinMax(offset + scale * rect.Min(), offset + scale * rect.Max()); }
};

class RectTransform final : public Component {
    PLATFORM_COMPONENT(RectTransform)

    /// The anchor of the top-left corner, 0..1 of the parent.
    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
    /// The anchor of the bottom-right corner, 0..1 of the parent.
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
    /// Sets both anchors.
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    /// The point (0..1 of the own rectangle) placed at the anchored position; scales act around it.
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 v) { pivot_ = v; }
    /// Offset of the pivot from the anchor point, in reference pixels.
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    /// Size added to the distance between the anchors, in reference pixels.
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
    /// Anchors, pivot, position and size in one call (a fixed-size box at an anchor point).
    void Set(Vector2 anchor, Vector2 pivot, Vector2 anchoredPosition, Vector2 size);
    /// Fills the parent with the given insets (left, top, right, bottom) in reference pixels.
    void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

    /// The rectangle in canvas units before any Transform scale is applied.
    Rect LayoutRect() const { return ComputeLayout().rect; }
    /// The rectangle in canvas units with the scales of this object and its ancestors.
    Rect CanvasRect() const { return ComputeLayout().Scaled(); }
    /// The rectangle in screen pixels.
    Rect ScreenRect() const;
    /// Screen pixels per reference pixel for this object's children (canvas scale times the
    /// Transform scales down to and including this object).
    Vector2 PixelsPerUnit() const;
    /// The layout of this rectangle; a canvas object covers its canvas.
    RectLayout ComputeLayout() const;
    /// The canvas at the root of this object's hierarchy, or null.
    Canvas* RootCanvas() const;

    /// The layout that an object's children are placed in: its own rectangle, the canvas
    /// rectangle for a canvas object, its parent's for an object with neither (a zero
    /// rectangle at the origin outside every canvas).
    static RectLayout LayoutOf(const GameObject* object);
    /// The screen rectangle of an object's rectangle (empty for an object with none).
    static Rect ScreenRectOf(const GameObject* object);

private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
};

} // namespace platform
