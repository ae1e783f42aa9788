#pragma once
// LayoutGroup: stacks the object's active children one after another, down (a shop list, a
// leaderboard) or across (a row of outfits), with padding and spacing; optionally stretches
// them across the group and grows the group to fit them (the content of a scroll view). The
// children's anchors and pivot are driven to the group's top-left corner. It lays out every
// frame after the updates, or at once on Rebuild.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

/// Which way a layout group stacks its children.
enum class LayoutAxis { Vertical, Horizontal };

class LayoutGroup final : public Component {
    PLATFORM_COMPONENT(LayoutGroup)

    /// Which way the children follow each other.
    LayoutAxis Axis() const { return axis_; }
    void SetAxis(LayoutAxis a) { axis_ = a; }
    /// Gap between neighbouring children in reference pixels.
    float Spacing() const { return spacing_; }
    void SetSpacing(float s) { spacing_ = s; }
    /// Space inside the group's edges, in reference pixels.
    void SetPadding(float left, float top, float right, float bottom);
    /// Padding as (left, top) and (right, bottom).
    Vector2 PaddingTopLeft() const { return {padLeft_, padTop_}; }
    Vector2 PaddingBottomRight() const { return {padRight_, padBottom_}; }
    /// When true, children fill the group across the stacking direction (less the padding).
    bool StretchAcross() const { return stretchAcross_; }
    void SetStretchAcross(bool s) { stretchAcross_ = s; }
    /// When true, the group's own size along the stacking direction fits its children (the
    /// group must not be stretched by its anchors along that direction).
    bool FitContent() const { return fitContent_; }
    void SetFitContent(bool f) { fitContent_ = f; }

    /// Places the children now; returns the length they take with the padding, in reference pixels.
    float Rebuild();
    void LateUpdate() override { Rebuild(); }

private:
    LayoutAxis axis_ = LayoutAxis::Vertical;
    float spacing_ = 0;
    float padLeft_ = 0, padTop_ = 0, padRight_ = 0, padBottom_ = 0;
    bool stretchAcross_ = true;
    bool fitContent_ = false;
};

} // namespace platform
