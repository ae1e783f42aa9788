#pragma once
// Tunables of the active ragdoll: how hard it follows the animation and when it falls and gets
// up. The defaults keep a 72 kg, 16-body fighter standing at 50 Hz with 10 solver iterations,
// standing again about two and a half seconds after a knock-out leaves it lying still. A shove
// at the hips (1000 N over a step, unpin 0.2) or a light punch on the head (2000 N, unpin 0.3)
// leaves it standing; a full punch on the head (2000 N, unpin 1) unpins the spine and hips with
// it, so it falls at once and stands again a little over three seconds later.

#include "platform/engine/Math.h"

namespace platform {

/// How the ragdoll controller pins bodies to the animation and drives the joints.
struct RagdollSettings {
    float pinWeight = 1.f;            ///< global share of every muscle's pin force (0-1)
    float muscleWeight = 1.f;         ///< global share of every joint drive's strength (0-1)
    float pinFrequency = 10.f;        ///< rad/s: natural frequency of the pin spring
    float pinDampingRatio = 1.f;      ///< 1 = critically damped, no overshoot
    float maxPinAcceleration = 30.f;  ///< m/s² at full weight: a hit can still throw the body
    float pelvisTorqueSpring = 600.f; ///< N·m/rad keeping the hips upright against the animation
    float pelvisTorqueDamper = 60.f;  ///< N·m·s/rad
    float maxPelvisTorque = 500.f;    ///< N·m
    float driveErp = 0.5f;            ///< share of the joint error the drive closes per step
    float driveMaxSpeed = 20.f;       ///< rad/s the drive may ask for
    float linearDrag = 0.05f;         ///< per second, on every body
    float angularDrag = 2.f;          ///< per second, on every body
    float friction = 0.8f;            ///< of every muscle collider
    bool continuousLimbs = true; ///< sweeps arms, hands, legs and feet so they do not sink into the floor
    /// Metres the hips may sink below the animated root (the ground the animation stands on)
    /// before the body counts as fallen through the floor and is put back on it.
    float recoverDepth = 1.f;
};

/// When the puppet behaviour falls, how it takes hits and when it gets up.
struct PuppetSettings {
    float collisionResistance = 1.f;  ///< divides the unpin amount of every hit
    float getUpResistanceScale = 3.f; ///< extra resistance while getting up
    float unpinFalloff = 0.5f;        ///< share of a hit's unpin passed on per joint away from it
    float spineUnpinFalloff = 1.f;    ///< the same down the spine to the hips, for a head or trunk hit
    float regainPinSpeed = 1.f;       ///< pin weight regained per second while standing
    float knockOutDistance = 0.35f;   ///< metres the hips may stray before falling, times their pin
    float limpMuscleWeight = 0.1f;    ///< muscle weight while unpinned (joints go slack, not dead)
    float getUpDelaySeconds = 1.f;    ///< lying still this long before getting up
    float maxGetUpVelocity = 0.4f;    ///< m/s of the hips that still counts as lying still
    float getUpSeconds = 1.5f;        ///< blend from the lying pose to the animation
    float getUpTimeoutSeconds = 1.5f; ///< after the blend, time to come within reach before falling again
    bool moveTargetOnGetUp = true;    ///< moves the animated root under the hips before getting up
    bool internalCollisionsWhenUnpinned = true; ///< limbs collide with each other while limp
    float maxHitSpeedChange = 30.f; ///< m/s a hit may give the struck body in one step; harder hits are scaled down
    float stuckSeconds = 6.f; ///< limp this long without ever lying still (wedged, jittering): gets up anyway
};

} // namespace platform
