#pragma once
// AnimationEvent: the relay on the skeleton's animator object. The clips' events call FireEvent
// ("left_punch", "right_punch"); the fighter listens through OnAnimationEvent.

#include "platform/engine/Engine.h"

#include <functional>
#include <string>

namespace platform {
class Animator;
}

class AnimationEvent : public platform::Component {
    PLATFORM_COMPONENT(AnimationEvent)

    AnimationEvent() = default;
    AnimationEvent(const AnimationEvent& other);

    /// The single listener (replaced, not added to).
    std::function<void(const std::string&)> OnAnimationEvent;

    /// The animator on the same object (found when the relay wakes), or null.
    platform::Animator* GetAnimator() const;
    /// Passes data to OnAnimationEvent when one is set.
    void FireEvent(const std::string& data);

    void Awake() override;
    void OnDestroy() override;

private:
    platform::Handle<platform::Animator> animator_;
    int listenerId_ = 0;
};
