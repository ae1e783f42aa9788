#include "fighters/CustomCharacter.h"

using namespace platform;

void CustomCharacter::Push(const Vector3& direction, float duration) {
    if (duration <= 0.f) return;
    Sprint();
    pushDirection_ = direction;
    SetMovementDirection(direction);
    pushTime_ = Time::RealtimeSinceStartup();
    pushDuration_ = duration;
}

bool CustomCharacter::Pushing() const { return Time::RealtimeSinceStartup() - pushTime_ < pushDuration_; }

void CustomCharacter::HandleInput() {
    if (Pushing()) {
        SetMovementDirection(pushDirection_);
        return;
    }
    // A body on a path or without input (a bot) keeps the direction written to it.
    if (IsPathFollowing() || !GetInputActionSet()) return;
    // The movement input, turned so that the camera's flattened forward is "forward".
    CharacterMovement::HandleInput();
}

void CustomCharacter::UpdateRotation(float seconds) {
    Transform* aim = target.Get();
    if (!aim) {
        CharacterMovement::UpdateRotation(seconds);
        return;
    }
    if (IsDisabled() || GetRotationMode() == RotationMode::None) return;
    Vector3 toTarget = aim->Position() - Position();
    toTarget.y = 0.f;
    RotateTowards(toTarget, seconds);
}

void CustomCharacter::MoveToLocation(const Vector3& location) { CharacterMovement::MoveToLocation(location); }

void CustomCharacter::StopMovement() { CharacterMovement::StopMovement(); }
