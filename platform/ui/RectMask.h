#pragma once
// RectMask: clips the drawing and the pointer hits of everything below its object to the
// object's rectangle (a scroll view's viewport).

#include "platform/engine/Component.h"
#include "platform/ui/Rect.h"

#include <optional>

namespace platform {

class GameObject;

class RectMask final : public Component {
    PLATFORM_COMPONENT(RectMask)

    /// The screen rectangle the branch of this object is clipped to: the intersection of every
    /// enabled mask on the object's ancestors (and the object itself when includeSelf); none
    /// when nothing clips it.
    static std::optional<Rect> ClipRectOf(const GameObject* object, bool includeSelf = false);
};

} // namespace platform
