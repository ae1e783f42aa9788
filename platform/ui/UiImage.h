#pragma once
// UiImage: a rectangle drawn in a solid colour or with a sprite, optionally with rounded
// corners, a darker bottom edge (the raised look of a button that sinks when pressed) and a
// partial fill (bars that fill from the left or the bottom, radial timers from the top).

#include "platform/ui/Graphic.h"

#include <string>
#include <vector>

namespace platform {

/// How a partial fill uncovers the image.
enum class FillMethod {
    None,       ///< the whole image, fill amount ignored
    Horizontal, ///< from the left edge (the right edge when reversed)
    Vertical,   ///< from the bottom edge (the top edge when reversed)
    Radial360,  ///< a pie from twelve o'clock, clockwise (counter-clockwise when reversed)
};

class UiImage final : public Graphic {
    PLATFORM_COMPONENT(UiImage)

    /// The sprite to draw; empty draws the colour alone.
    const std::string& Sprite() const { return sprite_; }
    void SetSprite(std::string id) { sprite_ = std::move(id); }
    /// Corner radius in reference pixels.
    float CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float r) { cornerRadius_ = std::max(0.f, r); }
    /// Height in reference pixels of the darker bottom edge; 0 for a flat image.
    float BottomEdge() const { return bottomEdge_; }
    void SetBottomEdge(float h) { bottomEdge_ = std::max(0.f, h); }
    /// How much darker the bottom edge is than the face (0..1 of the colour is removed).
    float EdgeDarkening() const { return edgeDarkening_; }
    void SetEdgeDarkening(float d) { edgeDarkening_ = Mathf::Clamp01(d); }
    /// True while the owning button is held: the face sinks onto the bottom edge.
    bool Pressed() const { return pressed_; }
    void SetPressed(bool p) { pressed_ = p; }

    /// How a partial fill uncovers the image.
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    /// Uncovered part, 0..1 (clamped).
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }
    /// Fills from the other side (right, top, counter-clockwise).
    bool FillReversed() const { return fillReversed_; }
    void SetFillReversed(bool r) { fillReversed_ = r; }

    /// The uncovered part of a rectangle for a horizontal or vertical fill (the whole
    /// rectangle for no fill or a radial one).
    Rect FilledRect(const Rect& r) const;
    /// The outline of the uncovered part as a polygon (screen points, y down): the four corners
    /// of FilledRect, or for a radial fill the centre followed by the arc, one point per
    /// segment of at most 6 degrees, cut at the rectangle's border. Empty when nothing shows.
    std::vector<Vector2> FillPolygon(const Rect& r) const;

private:
    std::string sprite_;
    float cornerRadius_ = 0;
    float bottomEdge_ = 0;
    float edgeDarkening_ = 0.3f;
    bool pressed_ = false;
    FillMethod fillMethod_ = FillMethod::None;
    float fillAmount_ = 1;
    bool fillReversed_ = false;
};

} // namespace platform
