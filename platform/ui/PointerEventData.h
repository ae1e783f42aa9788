#pragma once
// PointerEventData: what a widget learns about a pointer (a mouse or one finger) in an event.

#include "platform/engine/Math.h"

namespace platform {

/// One pointer event; positions are screen pixels, y down.
struct PointerEventData {
    /// The mouse (-1 from the SDL adapter) or a finger id.
    int pointerId = 0;
    /// Where the pointer is now.
    Vector2 position{0};
    /// Movement since the previous event of this pointer.
    Vector2 delta{0};
    /// Where the pointer went down.
    Vector2 pressPosition{0};
    /// True once the pointer moved past the drag threshold while down.
    bool dragging = false;
};

} // namespace platform
