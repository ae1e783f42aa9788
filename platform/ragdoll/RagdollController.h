#pragma once
// RagdollController: the puppet master of an active ragdoll. It builds one muscle per humanoid
// bone of an animated target skeleton, and every physics step, before the simulation, pulls
// each body toward its animated pose (a PD force scaled by the pin weights, with gravity
// compensation, and a PD torque that keeps the hips upright) and sets each joint's drive toward
// the animated local rotation (scaled by the muscle weights).
//
// The muscles' own objects are the visible rig: they are children of the controller's object,
// and the physics step writes their bodies' poses back to them, so meshes hang on them. The
// target skeleton is left to the animation. Keep the controller's object still (put it beside
// the movement body, not under it): moving it would teleport the bodies.

#include "platform/engine/Component.h"
#include "platform/ragdoll/Muscle.h"
#include "platform/ragdoll/RagdollEvent.h"
#include "platform/ragdoll/RagdollSettings.h"

#include <array>
#include <vector>

namespace platform {

/// Whether the ragdoll is alive (drives and pins work) or dead (limp for good).
enum class RagdollState { Alive, Dead };

class RagdollController : public Component {
    PLATFORM_COMPONENT(RagdollController)

    RagdollController() = default;
    /// Copies the settings and muscles (handles inside a copied hierarchy point into the copy).
    RagdollController(const RagdollController& other);
    ~RagdollController() override;

    /// Builds bodies, colliders, joints and broadcasters for every humanoid bone found under
    /// the target root (by name). Needs a live object and the hips bone; on failure logs and
    /// returns false. A controller that already has muscles logs and returns false.
    bool Build(Transform* targetRoot);
    /// True once built.
    bool IsBuilt() const { return !muscles_.empty(); }

    /// The animated skeleton's root.
    Transform* TargetRoot() const { return targetRoot_.Get(); }
    void SetTargetRoot(Transform* root) { targetRoot_ = root; }

    /// Number of muscles (removed ones keep their slot).
    int MuscleCount() const { return static_cast<int>(muscles_.size()); }
    /// Every muscle, in humanoid bone order of the bones found.
    std::vector<Muscle>& Muscles() { return muscles_; }
    const std::vector<Muscle>& Muscles() const { return muscles_; }
    /// The muscle at an index, or null (logged) when out of range.
    Muscle* GetMuscle(int index);
    /// Index of the muscle of a bone, or -1 when it has none.
    int GetMuscleIndex(HumanoidBone bone) const;
    /// Index of the muscle whose object is this one, or -1.
    int GetMuscleIndex(const GameObject* muscleObject) const;
    /// Joints between two muscles along the hierarchy (-1 when either index is bad).
    int HierarchyDistance(int a, int b) const;

    /// Global pin weight (0-1) over every muscle's own.
    float PinWeight() const { return settings_.pinWeight; }
    void SetPinWeight(float weight) { settings_.pinWeight = Mathf::Clamp01(weight); }
    /// Global muscle weight (0-1) over every muscle's own.
    float MuscleWeight() const { return settings_.muscleWeight; }
    void SetMuscleWeight(float weight) { settings_.muscleWeight = Mathf::Clamp01(weight); }
    /// Alive or dead; dead drops every pin and drive for good.
    RagdollState State() const { return state_; }
    void SetState(RagdollState state) { state_ = state; }
    /// The tunables (read when building, and every step).
    RagdollSettings& Settings() { return settings_; }
    const RagdollSettings& Settings() const { return settings_; }

    /// Whether the joints' limited axes are limited (true) or free.
    bool AngularLimits() const { return angularLimits_; }
    void SetAngularLimits(bool enabled);
    /// Scales the inverse mass that a muscle's joint and contacts see; a bad index is logged.
    void SetMassScale(int index, float scale);
    /// Whether muscles that are neither jointed nor siblings collide with each other.
    bool InternalCollisions() const { return internalCollisions_; }
    void SetInternalCollisions(bool enabled);

    /// Removes a muscle's joint: it and its children hang limp from then on (events fire for
    /// each, the muscle first). A bad or already disconnected index is logged and ignored.
    void DisconnectMuscle(int index);
    /// Destroys a muscle and its children (events fire for each, the muscle first).
    void RemoveMuscle(int index);

    /// The pose a muscle is pulled toward now, in world space (the animated bone's, or a
    /// blend from the pose caught by BlendFromCurrentPose).
    Vector3 TargetPosition(int index) const;
    Quaternion TargetRotation(int index) const;
    /// Catches the bodies' current pose and blends the targets from it to the animation over
    /// the given seconds (getting up).
    void BlendFromCurrentPose(float seconds);
    /// 1 when the targets are the animation's, below 1 while a blend runs.
    float TargetBlend() const { return blendSeconds_ > 0 ? Mathf::Clamp01(blendTime_ / blendSeconds_) : 1.f; }

    /// Times the body was put back after falling through the floor.
    int RecoveryCount() const { return recoveries_; }

    /// Fires when the body fell through the floor and was put back on it.
    RagdollEvent<> onRecovered;
    /// Fires with a muscle's index when it is disconnected.
    RagdollEvent<int> onMuscleDisconnected;
    /// Fires with a muscle's index just before it is removed.
    RagdollEvent<int> onMuscleRemoved;

    void OnEnable() override;
    void OnDisable() override;

private:
    /// What the pins and drives keep of one muscle, within a step and from one to the next.
    struct MuscleDrive {
        Vector3 targetPosition{0};             ///< this step's target
        Quaternion targetRotation{1, 0, 0, 0}; ///< this step's target
        Vector3 lastTarget{0};                 ///< last step's target position, for the target velocity
        float appliedTorque = -1.f;            ///< drive strength last handed to the joint (-1: none yet)
        bool badTarget = false;                ///< the target was not finite (logged once until it is again)
        bool haveRestInverse = false;          ///< restInverse is worked out, from restSource
        Quaternion restSource{1, 0, 0, 0};     ///< the muscle's rest rotation when restInverse was worked out
        Quaternion restInverse{1, 0, 0, 0};    ///< its inverse
    };

    /// What every muscle's pin and drive share in one step.
    struct StepGains {
        float dt = 0.f;        ///< seconds of the step
        float stiffness = 0.f; ///< pin spring, 1/s²
        float damping = 0.f;   ///< pin damper, 1/s
        Vector3 gravity{0};    ///< the world's, which the pin holds up
        bool alive = true;     ///< pins and drives work at all
    };

    /// Pins and drives, run before every simulation step of a world with this gravity.
    void PreStep(float dt, const Vector3& gravity);
    /// This step's target of every muscle; marks (and logs once) the ones that are not finite.
    void WorkOutTargets();
    /// Readies one muscle's pin (for PinBodies) and works out its joint's drive target (handed
    /// to the joint by PreStep once every body is pinned).
    void PinAndDrive(int index, const StepGains& gains);
    /// Pulls every body that PinAndDrive readied toward its target: a PD force scaled by the pin
    /// weights, with gravity compensation, and the hips' upright torque.
    void PinBodies(const StepGains& gains);
    /// The animated pose of a muscle's body (no blend), from its target bone (null once gone).
    void AnimatedPose(const Muscle& muscle, const Transform* bone, Vector3& position, Quaternion& rotation) const;
    /// A target pose (animated or cached) blended from the pose caught by BlendFromCurrentPose,
    /// at blend (TargetBlend) of the way.
    void ApplyBlend(int index, float blend, Vector3& position, Quaternion& rotation) const;
    /// Indices of a muscle and all its descendants, the muscle first.
    std::vector<int> Subtree(int index) const;
    /// Puts the body back on the floor when its hips sank below the animated root; true if it did.
    bool RecoverFromFloor();
    /// Whether two muscles may collide at all (not jointed, not siblings).
    bool MayCollide(int a, int b) const;

    RagdollSettings settings_;
    std::vector<Muscle> muscles_;
    Handle<Transform> targetRoot_;
    RagdollState state_ = RagdollState::Alive;
    bool angularLimits_ = true;
    bool internalCollisions_ = false;
    int listenerId_ = 0;
    // the pose caught for a blend, and how far the blend has come
    std::vector<Vector3> blendFromPositions_;
    std::vector<Quaternion> blendFromRotations_;
    float blendSeconds_ = 0.f;
    float blendTime_ = 0.f;
    // per muscle, in muscle order: targets, last targets and drive strengths (a copy starts
    // without, and hands its drives over on its first step)
    std::vector<MuscleDrive> drives_;
    bool haveLastTargets_ = false; // last step's targets are there for a target velocity
    // the target bones by depth, as the muscles' handles read at DestroyedCount() == bonesAt_:
    // bones_[k] is muscle boneOrder_[k]'s
    std::vector<int> boneOrder_;
    std::vector<Transform*> bones_;
    uint64_t bonesAt_ = 0;
    // this step's bodies' poses in their bones and in the world, in the bones' order
    std::vector<Vector3> boneOffsets_, animatedPositions_;
    std::vector<Quaternion> boneRotationOffsets_, animatedRotations_;
    // this step's pins: the muscle, its pin weight and its target's velocity, and the body
    struct Pin {
        int index;
        float weight;
        Vector3 targetVelocity;
    };
    std::vector<Pin> pins_;
    std::vector<Rigidbody*> pinBodies_;
    std::vector<Vector3> pinPositions_, pinVelocities_, pinForces_;
    // this step's drive targets, handed to their joints together once every muscle is pinned
    std::vector<Joint*> drivenJoints_;
    std::vector<Quaternion> jointTargets_;
    int recoveries_ = 0;
    // configured motion of each joint's axes, for SetAngularLimits
    std::vector<std::array<JointMotion, 3>> motions_;
};

} // namespace platform
