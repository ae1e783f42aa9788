/*
 * Stacks the active children that have a RectTransform, moving a cursor from the leading padding
 * by each child's size. Both axes share one code path by indexing x as 0 and y as 1. Each pass
 * rewrites the children's anchors and positions, so values set on them by hand do not last.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void LayoutGroup::SetPadding(float left, float top, float right, float bottom) {
    padLeft_ = left;
    padTop_ = top;
    padRight_ = right;
    padBottom_ = bottom;
}

float LayoutGroup::Rebuild() {
    GameObject* self = GetGameObject();
    auto* own = self ? self->GetComponent<RectTransform>() : nullptr;
    if (!own) return 0;
    bool vertical = axis_ == LayoutAxis::Vertical;
    int along = vertical ? 1 : 0, across = vertical ? 0 : 1;
    Vector2 padStart{padLeft_, padTop_}, padEnd{padRight_, padBottom_};
    float acrossRoom = own->LayoutRect().Size()[across] - padStart[across] - padEnd[across];

    // each active child in hierarchy order, pinned to the top-left and moved along
    float cursor = padStart[along];
    int placed = 0;
    for (auto& child : self->Children()) {
        if (!child->ActiveSelf()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        // Children 40 and 60 long, with spacing 5 and padding 10 at both ends, start at 10 and 55;
        // the length is 125.
        if (placed++ > 0) cursor += spacing_;
        Vector2 size = rt->LayoutRect().Size();
        if (stretchAcross_) size[across] = acrossRoom;
        Vector2 position;
        position[along] = cursor;
        position[across] = padStart[across];
        rt->Set({0, 0}, {0, 0}, position, size);
        cursor += size[along];
    }
    float length = cursor + padEnd[along];

    // When the anchors differ along the axis the group keeps its size, but the length is still
    // returned.
    if (fitContent_ && own->AnchorMin()[along] == own->AnchorMax()[along]) {
        Vector2 sizeDelta = own->SizeDelta();
        sizeDelta[along] = length;
        own->SetSizeDelta(sizeDelta);
    }
    return length;
}

} // namespace platform
