#pragma once
// PointerEvent: a mouse or finger going down, moving or going up, as the input system reads it
// from SDL for the UI (which routes pointers to widgets and on-screen controls).

#include "platform/engine/Math.h"

#include <cstdint>

namespace platform {

struct PointerEvent {
    /// What the pointer did.
    enum class Phase : uint8_t { Down, Move, Up };

    /// Down, Move or Up.
    Phase phase = Phase::Move;
    /// Window position in screen units, y growing downward (fingers on no known window: 0..1).
    Vector2 position{0.f};
    /// 0 for the mouse; fingers get the lowest free id from 1 while they touch.
    int pointerId = 0;
};

} // namespace platform
