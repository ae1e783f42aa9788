#pragma once
// CustomCharacter: a fighter's walking body. On top of the walking body it turns input into a
// movement direction (relative to the camera on the ground plane), lets a push take over the
// direction for a while, and faces its target (the opponent auto-aim picked) while it walks.

#include "platform/engine/Engine.h"
#include "platform/movement/CharacterMovement.h"

class CustomCharacter : public platform::CharacterMovement {
    PLATFORM_COMPONENT(CustomCharacter)

    /// The transform to face, or none (set every frame by auto-aim).
    platform::Handle<platform::Transform> target;

    /// Starts a push: sprinting along direction for duration real seconds (nothing when duration <= 0);
    /// a new push replaces a running one.
    void Push(const platform::Vector3& direction, float duration);
    /// True while a push runs (real time since start-up - pushTime < pushDuration).
    bool Pushing() const;
    float PushTime() const { return pushTime_; }
    float PushDuration() const { return pushDuration_; }
    platform::Vector3 PushDirection() const { return pushDirection_; }

    void HandleInput() override;
    void UpdateRotation(float seconds) override;
    void MoveToLocation(const platform::Vector3& location) override;
    void StopMovement() override;

private:
    float pushTime_ = 0.f;
    float pushDuration_ = 0.f;
    platform::Vector3 pushDirection_{0.f};
};
