/*
 * Combines a graphic's own colour and rectangle with what the hierarchy imposes: canvas groups
 * fade the alpha and rect masks limit where the pointer hits.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace platform {

Color Graphic::DrawColor() const {
    Color c{color_.r * stateTint_.r, color_.g * stateTint_.g, color_.b * stateTint_.b,
            color_.a * stateTint_.a};
    c.a *= CanvasGroup::EffectiveAlpha(GetGameObject());
    return c;
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

Rect Graphic::ScreenRect() const {
    return RectTransform::ScreenRectOf(GetGameObject());
}

// Checks geometry only; RaycastTarget and canvas groups are not consulted here. An empty rectangle
// contains no point, so it is never hit.
bool Graphic::HitTest(Vector2 screenPoint) const {
    if (!ScreenRect().Contains(screenPoint)) return false;
    auto clip = RectMask::ClipRectOf(GetGameObject());
    return !clip || clip->Contains(screenPoint);
}

} // namespace platform
