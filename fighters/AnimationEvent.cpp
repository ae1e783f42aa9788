/*
 * Forwards the names of animator events to one callback, subscribing on wake and unsubscribing on
 * destroy.
 */
#include "fighters/AnimationEvent.h"

#include "platform/animation/Animator.h"

using namespace platform;

// Copies only the component base: a copied callback would notify the first relay's listener, and a
// copied id would not belong to the copy's own subscription.
AnimationEvent::AnimationEvent(const AnimationEvent& other) : Component(other) {}

Animator* AnimationEvent::GetAnimator() const { return animator_.Get(); }

void AnimationEvent::FireEvent(const std::string& data) {
    if (OnAnimationEvent) OnAnimationEvent(data);
}

void AnimationEvent::Awake() {
    animator_ = GetComponent<Animator>();
    Animator* animator = animator_.Get();
    if (!animator) {
        Log::Warning("FIGHTER: animation relay on " + GetGameObject()->Name() + " finds no animator on its object");
        return;
    }
    Handle<AnimationEvent> self(this);
    listenerId_ = animator->AddEventListener([self](const std::string& name) {
        if (AnimationEvent* relay = self.Get()) relay->FireEvent(name);
    });
}

void AnimationEvent::OnDestroy() {
    if (Animator* animator = animator_.Get()) animator->RemoveEventListener(listenerId_);
    listenerId_ = 0;
}
