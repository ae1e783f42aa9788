/*
 * Walks from an object up to the top of its hierarchy and intersects the screen rectangles of the
 * enabled masks it meets, so a nested mask can only narrow the area.
 */
#include "platform/ui/RectMask.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

std::optional<Rect> RectMask::ClipRectOf(const GameObject* object, bool includeSelf) {
    std::optional<Rect> clip;
    if (!object) return clip;
    for (const GameObject* o = includeSelf ? object : object->Parent(); o; o = o->Parent()) {
        RectMask* mask = o->GetComponent<RectMask>();
        if (!mask || !mask->Enabled()) continue;
        Rect r = RectTransform::ScreenRectOf(o);
        clip = clip ? clip->Intersect(r) : r;
    }
    return clip;
}

} // namespace platform
