#pragma once
// PointerHandler: the pointer callbacks a widget can take. The event system sends a pointer's
// down, up and click to the nearest object (the hit graphic or an ancestor) whose handler
// WantsPress, and its drag to the nearest one that WantsDrag; both are chosen at the down.

#include "platform/ui/PointerEventData.h"

namespace platform {

class PointerHandler {
public:
    /// Handlers are deleted through their components.
    virtual ~PointerHandler() = default;
    /// True when the handler takes down, up and click.
    virtual bool WantsPress() const { return false; }
    /// True when the handler takes drags.
    virtual bool WantsDrag() const { return false; }

    /// The pointer went down on the handler.
    virtual void OnPointerDown(const PointerEventData& /*e*/) {}
    /// The pointer that went down on the handler went up (anywhere).
    virtual void OnPointerUp(const PointerEventData& /*e*/) {}
    /// The pointer went down and up on the handler without becoming a drag elsewhere.
    virtual void OnPointerClick(const PointerEventData& /*e*/) {}
    /// The pressing pointer moved onto (true) or off (false) the handler.
    virtual void OnPointerInside(bool /*inside*/) {}
    /// The pointer moved past the drag threshold.
    virtual void OnBeginDrag(const PointerEventData& /*e*/) {}
    /// The dragging pointer moved.
    virtual void OnDrag(const PointerEventData& /*e*/) {}
    /// The dragging pointer went up.
    virtual void OnEndDrag(const PointerEventData& /*e*/) {}
};

} // namespace platform
