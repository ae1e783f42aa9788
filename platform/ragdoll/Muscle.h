#pragma once
// Muscle: one physical body of an active ragdoll, tied to its parent muscle by a joint whose
// drive turns it toward the animated bone it follows. The ragdoll controller owns the list.

#include "platform/animation/HumanoidBones.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

#include <vector>

namespace platform {

/// The kind of body part a muscle is; game code picks out heads and hips by it.
enum class MuscleGroup { Hips, Spine, Head, Arm, Hand, Leg, Foot, Prop };

/// Per-muscle weights that the puppet behaviour changes at run time (0-1 each).
struct MuscleProps {
    float pinWeight = 1.f;    ///< share of the pin force toward the animated position
    float muscleWeight = 1.f; ///< share of the joint drive's strength
};

struct Muscle {
    HumanoidBone bone = HumanoidBone::Hips;  ///< the humanoid bone this muscle stands for
    MuscleGroup group = MuscleGroup::Hips;   ///< the body part
    int parentIndex = -1;                    ///< index of the parent muscle, -1 for the hips
    Handle<Joint> joint;                     ///< joint to the parent muscle (empty for the hips)
    Handle<Rigidbody> rigidbody;             ///< the physical body
    std::vector<Handle<Collider>> colliders; ///< the body's colliders
    Handle<Transform> target;                ///< the animated bone this muscle follows (set by Build; the
                                             ///< controller reads it again only once an object is destroyed)
    MuscleProps props;                       ///< pin and muscle weights of the moment

    float pinScale = 1.f;                        ///< how hard this body part is pinned at full weight
    float maxTorque = 100.f;                     ///< N·m of the joint drive at full muscle weight
    Vector3 targetOffset{0};                     ///< the body's centre in the bone's local space
    Quaternion targetRotationOffset{1, 0, 0, 0}; ///< the body's rotation relative to the bone
    Quaternion restLocalRotation{1, 0, 0, 0};    ///< body rotation relative to the parent body when built
    bool connected = true; ///< false once disconnected (the joint is gone, it hangs limp)
    bool removed = false;  ///< true once removed (its object is destroyed)

    /// The muscle's object (null once removed).
    GameObject* GetGameObject() const { return rigidbody ? rigidbody->GetGameObject() : nullptr; }
    /// The muscle's transform (null once removed).
    Transform* GetTransform() const { return rigidbody ? rigidbody->GetTransform() : nullptr; }
};

} // namespace platform
