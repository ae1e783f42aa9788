#pragma once
// FighterAnimatorController: the animator controller every fighter plays, built in code from
// HumanoidClips.
//
// Parameters: floats "Velocity" (0..1.5), "Direction" (-1..1, positive to the right, ±1
// backwards), "Jump" (vertical speed while airborne), "AttackType" (0 bare-handed, 1/3 melee,
// 2/3 shooting, 1 throwing), "Legs" (2, or 1 after losing a leg); bools "OnGround" (starts
// true), "Crouch", "Victory"; triggers "Attack", "Punch1", "Punch2".
//
// Layer 0 "Base Layer": "Move" (2D blend of stance, walk, run, side steps and walking back
// over Direction × Velocity), "Idle", "Crouch", "Airborne" (blend over Jump), "Victory",
// "Fall", "GetUpFromFront", "GetUpFromBack" (the last three entered with Animator::Play; a
// get-up returns to Move when it ends).
// Layer 1 "Attack" (upper body): "Empty", "Punch1" (left jab, event "left_punch"), "Punch2"
// (right jab, event "right_punch"), "Attack" (blend over AttackType of jab, swing, shot and
// throw); each trigger enters its state from any state, which returns to Empty when done.
// Layer 2 "Legs" (legs and hips): "TwoLegs" (empty) and "OneLeg" (hop) while Legs < 1.5.

#include "platform/animation/AnimatorController.h"

#include <memory>

namespace platform {

class FighterAnimatorController {
public:
    /// Index of the base layer (locomotion and whole-body states).
    static constexpr int BASE_LAYER = 0;
    /// Index of the upper-body attack layer (the game zeroes its weight while a fighter is down).
    static constexpr int ATTACK_LAYER = 1;
    /// Index of the legs layer.
    static constexpr int LEGS_LAYER = 2;

    /// Builds a new controller with freshly built clips.
    static std::shared_ptr<AnimatorController> Create();
    /// One controller built on first use and shared by every fighter.
    static std::shared_ptr<const AnimatorController> Shared();
};

} // namespace platform
