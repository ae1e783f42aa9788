#pragma once
// HumanoidClips: the fighter's clips, built procedurally from poses of the humanoid skeleton
// (HumanoidBones). Rotations are Euler degrees against the rest pose; with limbs hanging down,
// a negative X swings a limb forward, a positive X bends a knee back, and a positive Z swings
// a limb toward the body's right. Hip heights are offsets from the rest position, so the clips
// fit any body that keeps the bone names and rest rotations.

#include "platform/animation/AnimationClip.h"

#include <memory>

namespace platform {

class HumanoidClips {
public:
    /// Seconds into a punch clip at which the fist is fully out (its event fires there).
    static constexpr float PUNCH_HIT_TIME = 0.12f;
    /// Length of a punch clip in seconds: out, hold, back to the guard.
    static constexpr float PUNCH_LENGTH = 0.4f;

    /// Relaxed standing with a breathing bob (loops, 2.4 s).
    static std::shared_ptr<AnimationClip> Idle();
    /// Knees bent, fists up, a light bounce (loops, 0.8 s).
    static std::shared_ptr<AnimationClip> FightingStance();
    /// Walk cycle, arms swinging against the legs (loops, 0.9 s).
    static std::shared_ptr<AnimationClip> Walk();
    /// Run cycle: longer strides, bent elbows, leaning forward (loops, 0.6 s).
    static std::shared_ptr<AnimationClip> Run();
    /// The walk cycle played backwards, leaning back (loops, 0.9 s).
    static std::shared_ptr<AnimationClip> WalkBackward();
    /// Side steps to the right (loops, 0.8 s).
    static std::shared_ptr<AnimationClip> StrafeRight();
    /// Side steps to the left (loops, 0.8 s).
    static std::shared_ptr<AnimationClip> StrafeLeft();
    /// Jab with the left fist from the guard; event "left_punch" at PUNCH_HIT_TIME.
    static std::shared_ptr<AnimationClip> LeftPunch();
    /// Jab with the right fist from the guard; event "right_punch" at PUNCH_HIT_TIME.
    static std::shared_ptr<AnimationClip> RightPunch();
    /// Overhead chop with the right hand, for melee weapons (0.5 s).
    static std::shared_ptr<AnimationClip> MeleeSwing();
    /// Both arms out aiming forward with a recoil, for guns and sprays (0.5 s).
    static std::shared_ptr<AnimationClip> Shoot();
    /// Overarm throw with the right hand (0.5 s).
    static std::shared_ptr<AnimationClip> Throw();
    /// Deep crouch with the guard up (loops, 1 s).
    static std::shared_ptr<AnimationClip> Crouch();
    /// Airborne going up: knees tucked, arms out (single pose, 0.5 s).
    static std::shared_ptr<AnimationClip> JumpUp();
    /// Airborne coming down: legs reaching, arms up (single pose, 0.5 s).
    static std::shared_ptr<AnimationClip> FallDown();
    /// Arms up and a little jump, over and over (loops, 1 s).
    static std::shared_ptr<AnimationClip> Victory();
    /// Limp flail of a fighter knocked off its feet (loops, 1 s).
    static std::shared_ptr<AnimationClip> Fall();
    /// From lying face down, up onto the knees, a squat, standing (1.2 s).
    static std::shared_ptr<AnimationClip> GetUpFromFront();
    /// From lying face up, sitting up, a squat, standing (1.2 s).
    static std::shared_ptr<AnimationClip> GetUpFromBack();
    /// Hopping on one leg with the other tucked, for a fighter that lost a leg (loops, 0.5 s).
    static std::shared_ptr<AnimationClip> OneLegHop();
};

} // namespace platform
