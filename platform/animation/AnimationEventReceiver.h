#pragma once
// AnimationEventReceiver: implemented by a component that wants the clip events of the
// Animator on its own object (a fighter's event relay, a footstep sound player).

#include <string>

namespace platform {

class AnimationEventReceiver {
public:
    /// Receivers are deleted through their component.
    virtual ~AnimationEventReceiver() = default;
    /// A clip event of the Animator on this object was crossed (once per crossing).
    virtual void OnAnimationEvent(const std::string& name) = 0;
};

} // namespace platform
