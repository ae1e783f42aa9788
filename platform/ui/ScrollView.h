#pragma once
// ScrollView: a viewport that shows part of a larger content rectangle (shop lists, the
// leaderboard). Dragging moves the content with the finger; released, it keeps its speed and
// slows down by the deceleration rate each second. The content never leaves its bounds: it
// stops at the edges (no elastic overshoot). The normalised position is 0..1 per axis:
// horizontal 0 shows the content's left end, vertical 1 shows its top.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

namespace platform {

class ScrollView final : public Component, public PointerHandler {
    PLATFORM_COMPONENT(ScrollView)

    /// The moving rectangle; it must be a child of the viewport (logged otherwise, and the
    /// bounds are then measured as if it were).
    RectTransform* Content() const { return content_.Get(); }
    void SetContent(RectTransform* content);
    /// The visible window (default: the scroll view's own rectangle).
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
    /// Whether the content moves sideways.
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool h) { horizontal_ = h; }
    /// Whether the content moves up and down.
    bool Vertical() const { return vertical_; }
    void SetVertical(bool v) { vertical_ = v; }
    /// When true, the content keeps moving after a drag.
    bool Inertia() const { return inertia_; }
    void SetInertia(bool i) { inertia_ = i; }
    /// The part of the speed kept after one second of coasting (0..1; 0.135 stops in about a second).
    float DecelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float r) { decelerationRate_ = Mathf::Clamp01(r); }
    /// The content's speed in reference pixels per second.
    Vector2 Velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    /// Stops any coasting.
    void StopMovement() { velocity_ = Vector2(0); }
    /// True while a pointer drags the content.
    bool IsDragging() const { return dragging_; }

    /// Horizontal position 0 (left end shown) .. 1 (right end); 0 when the content fits.
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float t);
    /// Vertical position 0 (bottom end shown) .. 1 (top end); 1 when the content fits.
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float t);
    /// Called with (horizontal, vertical) normalised position whenever the content moves.
    UiEvent<Vector2>& OnValueChanged() { return onValueChanged_; }

    bool WantsDrag() const override { return true; }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    /// Coasts and tracks the drag speed in real (unscaled) time, so slow motion does not slow the UI.
    void LateUpdate() override;
    void OnDisable() override;

private:
    // the content's rectangle against the viewport's, in the same unscaled canvas units
    bool Bounds(Rect& content, Rect& view) const;
    // moves the content back inside its bounds; returns the correction applied
    Vector2 Clamp();
    Vector2 ParentPixelsPerUnit() const;

    Handle<RectTransform> content_, viewport_;
    bool horizontal_ = false, vertical_ = true, inertia_ = true;
    float decelerationRate_ = 0.135f;
    Vector2 velocity_{0};
    bool dragging_ = false;
    Vector2 pointerStart_{0}, contentStart_{0}, previous_{0};
    bool hasPrevious_ = false;
    UiEvent<Vector2> onValueChanged_;
};

} // namespace platform
