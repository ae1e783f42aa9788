#pragma once
// Graphic: the base of every widget that draws (images, texts). It carries a colour, a tint
// set by the selectable that owns it (pressed, disabled) and whether it catches the pointer.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

class RectTransform;

class Graphic : public Component {
public:
    /// The base colour.
    Color GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    /// When false, the pointer passes through this graphic to what lies below.
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }
    /// A multiplier set by a selectable for its visual state (white = none).
    Color StateTint() const { return stateTint_; }
    void SetStateTint(const Color& c) { stateTint_ = c; }

    /// The colour to draw with: base colour times the state tint, alpha times the canvas groups.
    Color DrawColor() const;
    /// The rectangle of the object in screen pixels (empty without a RectTransform).
    Rect ScreenRect() const;
    /// The RectTransform of the object, or null.
    RectTransform* GetRectTransform() const;
    /// True when a pointer at this screen point hits the graphic (its rectangle and its masks).
    virtual bool HitTest(Vector2 screenPoint) const;

private:
    Color color_ = Color::white;
    Color stateTint_ = Color::white;
    bool raycastTarget_ = true;
};

} // namespace platform
