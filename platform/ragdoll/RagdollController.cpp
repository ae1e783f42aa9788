/*
 * Builds jointed physics bodies around an animated skeleton and, before each physics step, pushes
 * and turns them toward the animated pose. Build makes one body, collider and joint per bone found
 * and fills muscles_, motions_ and drives_ side by side, parents before children, an order the
 * later passes rely on. OnEnable hooks PreStep into the physics system. Each PreStep works out the
 * targets, lifts a sunken body back, gathers pins and joint targets muscle by muscle, then hands
 * them to the physics in batches. Removing a muscle keeps its entry, so the indices held elsewhere
 * stay good.
 */
#include "platform/ragdoll/RagdollController.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ragdoll/MuscleCollisionBroadcaster.h"
#include "platform/ragdoll/QuaternionLanes.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

namespace {

// The capsule axes are those of the bone, because each body starts turned as its bone.
// CapsuleAlongBone lies along Y and takes its length from the skeleton; the other shapes take
// their size from the recipe.
enum class ShapeKind { CapsuleAlongBone, CapsuleX, CapsuleZ, Sphere };

/// How one body part is built: shape, mass and joint of a 72 kg fighter about 1.6 m tall.
struct PartRecipe {
    MuscleGroup group;
    ShapeKind shape;
    float radius;         // metres
    float length;         // capsule end to end along its axis (0: from the bone to its child)
    Vector3 centre;       // body centre in the bone's space (unused for CapsuleAlongBone)
    float mass;           // kg
    float lowX, highX;    // degrees; low == high locks the axis
    float limitY, limitZ; // symmetric degrees; 0 locks the axis
    float maxTorque;      // N·m at full muscle weight
    float pinScale;       // share of the pin at full pin weight
};

// With a muscle for each bone listed here the masses add up to 72.4 kg: 37 for hips, spine, chest
// and head, and 17.7 for each side's arm and leg.
PartRecipe RecipeOf(HumanoidBone bone) {
    using B = HumanoidBone;
    using G = MuscleGroup;
    using S = ShapeKind;
    switch (bone) {
    // The hips are the root and get no joint, so their angles and torque stay at zero. They are
    // held by the full pin and the upright torque in PinBodies instead.
    case B::Hips:
        return {G::Hips, S::CapsuleX, 0.11f, 0.38f, {0, 0, 0}, 12.f, 0, 0, 0, 0, 0, 1.f};
    case B::Spine:
        return {G::Spine, S::CapsuleAlongBone, 0.1f, 0, {}, 8.f, -30, 30, 25, 20, 400, 0.8f};
    case B::Chest:
        return {G::Spine, S::CapsuleX, 0.13f, 0.4f, {0, 0.15f, 0}, 12.f, -30, 30, 25, 20, 400, 0.6f};
    case B::Head:
        return {G::Head, S::Sphere, 0.14f, 0, {0, 0.12f, 0}, 5.f, -40, 40, 60, 30, 60, 0.3f};
    case B::LeftUpperArm:
    case B::RightUpperArm:
        return {G::Arm, S::CapsuleAlongBone, 0.055f, 0, {}, 2.5f, -150, 60, 60, 85, 90, 0.2f};
    // Y and Z are locked, which leaves a hinge about X: it bends to -140 degrees and overstretches
    // by 5. The lower leg is the mirror case, -5 to 140, because a knee folds the other way.
    case B::LeftLowerArm:
    case B::RightLowerArm:
        return {G::Arm, S::CapsuleAlongBone, 0.05f, 0, {}, 1.5f, -140, 5, 0, 0, 60, 0.2f};
    case B::LeftHand:
    case B::RightHand:
        return {G::Hand, S::Sphere, 0.055f, 0, {0, -0.06f, 0}, 0.5f, -60, 60, 0, 30, 20, 0.1f};
    case B::LeftUpperLeg:
    case B::RightUpperLeg:
        return {G::Leg, S::CapsuleAlongBone, 0.075f, 0, {}, 8.f, -100, 30, 30, 40, 300, 0.4f};
    case B::LeftLowerLeg:
    case B::RightLowerLeg:
        return {G::Leg, S::CapsuleAlongBone, 0.06f, 0, {}, 4.f, -5, 140, 0, 0, 250, 0.3f};
    case B::LeftFoot:
    case B::RightFoot:
        return {G::Foot, S::CapsuleZ, 0.05f, 0.22f, {0, 0, 0.05f}, 1.2f, -40, 40, 0, 20, 100, 0.3f};
    }
    // Reached for a bone without a case above: a small ball with no pin share and no drive torque,
    // so the animation neither pulls nor turns it.
    return {G::Prop, S::Sphere, 0.05f, 0, {}, 1.f, 0, 0, 0, 0, 0, 0.f};
}

/// The bone whose position ends a bone's segment, or -1.
int SegmentEnd(HumanoidBone bone) {
    using B = HumanoidBone;
    // Each bone whose recipe is CapsuleAlongBone has a case here; the others have a fixed size and
    // need no end.
    switch (bone) {
    case B::Spine:
        return static_cast<int>(B::Chest);
    case B::LeftUpperArm:
        return static_cast<int>(B::LeftLowerArm);
    case B::LeftLowerArm:
        return static_cast<int>(B::LeftHand);
    case B::RightUpperArm:
        return static_cast<int>(B::RightLowerArm);
    case B::RightLowerArm:
        return static_cast<int>(B::RightHand);
    case B::LeftUpperLeg:
        return static_cast<int>(B::LeftLowerLeg);
    case B::LeftLowerLeg:
        return static_cast<int>(B::LeftFoot);
    case B::RightUpperLeg:
        return static_cast<int>(B::RightLowerLeg);
    case B::RightLowerLeg:
        return static_cast<int>(B::RightFoot);
    default:
        return -1;
    }
}

// Searches depth first and counts the root itself, so with duplicate names the first one met on
// the way down wins. A null root gives null, which lets Build report a missing skeleton as missing
// hips.
Transform* FindByName(Transform* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->GetGameObject()->Name() == name) return root;
    for (int i = 0; i < root->ChildCount(); ++i)
        if (Transform* found = FindByName(root->GetChild(i), name)) return found;
    return nullptr;
}

// Equal bounds lock the axis, so a recipe limit of 0 becomes the range -0 to 0 and no movement.
// For Y and Z Build passes on just the high side, since those limits are symmetric.
JointAxisLimits AxisLimits(float low, float high) {
    JointAxisLimits limits;
    limits.motion = high > low ? JointMotion::Limited : JointMotion::Locked;
    limits.low.limitDegrees = low;
    limits.high.limitDegrees = high;
    return limits;
}

/// The rotation taking a to b by the shortest way, as an axis times its angle in radians.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The result is in world axes, as AddTorque is used with it for the hips. For a target turned 90
// degrees about Y, delta is (0, 0.707, 0, 0.707), s is 0.707, the angle 1.571, and the result (0,
// 1.571, 0).
Vector3 RotationVector(const Quaternion& from, const Quaternion& to) {
    Quaternion delta = glm::normalize(to * glm::inverse(from));
    // A quaternion and its negative are the same rotation. Taking the one with w at or above zero
    // keeps the angle at 180 degrees or less, so the hips turn the short way round.
    if (delta.w < 0) delta = -delta;
    Vector3 v(delta.x, delta.y, delta.z);
    float s = glm::length(v);
    // Close to no rotation the axis is undefined and the division by s below would blow up, so the
    // error counts as zero.
    if (s < 1e-7f) return Vector3(0);
    float angle = 2.f * std::atan2(s, delta.w);
    return v * (angle / s);
}

} // namespace

// The per-step drives, the caught blend pose and the listener id are not carried over: PreStep
// sizes drives_ to the muscle count, and OnEnable registers the copy under an id of its own.
RagdollController::RagdollController(const RagdollController& other)
    : Component(other), settings_(other.settings_), muscles_(other.muscles_), targetRoot_(other.targetRoot_),
      state_(other.state_), angularLimits_(other.angularLimits_),
      internalCollisions_(other.internalCollisions_), motions_(other.motions_) {}

RagdollController::~RagdollController() = default;

// The checks come before anything is created, so a false return leaves no half-built ragdoll
// behind.
bool RagdollController::Build(Transform* targetRoot) {
    GameObject* self = GetGameObject();
    if (!self || self->IsTemplate()) {
        Log::Error("RAGDOLL: Build needs a controller on a live object");
        return false;
    }
    if (IsBuilt()) {
        Log::Error("RAGDOLL: Build called on a ragdoll that already has muscles");
        return false;
    }
    Transform* hips = FindByName(targetRoot, HumanoidBones::NAMES[0]);
    if (!hips) {
        Log::Error("RAGDOLL: target skeleton has no Hips bone");
        return false;
    }
    targetRoot_ = targetRoot;

    // bones first: every humanoid bone found under the root, in bone order (parents first)
    std::array<Transform*, HumanoidBones::COUNT> bones{};
    // Maps a bone to its muscle's index, -1 while it has none. Bones and muscles are numbered
    // apart because a missing bone takes no muscle.
    std::array<int, HumanoidBones::COUNT> muscleOfBone;
    muscleOfBone.fill(-1);
    for (int b = 0; b < HumanoidBones::COUNT; ++b)
        bones[b] = FindByName(targetRoot, HumanoidBones::NAMES[b]);

    for (int b = 0; b < HumanoidBones::COUNT; ++b) {
        // A skeleton may lack bones other than the hips. The children of a missing one are joined
        // to the next ancestor that has a muscle.
        if (!bones[b]) continue;
        HumanoidBone bone = static_cast<HumanoidBone>(b);
        PartRecipe recipe = RecipeOf(bone);
        Transform* boneT = bones[b];
        Vector3 bonePos = boneT->Position();
        Quaternion boneRot = boneT->Rotation();

        // the body's centre and collider: limbs span from their bone to the next one
        Vector3 centre = bonePos + boneRot * recipe.centre;
        float length = recipe.length;
        int end = SegmentEnd(bone);
        if (recipe.shape == ShapeKind::CapsuleAlongBone) {
            // Without an end bone the segment is taken to run 0.25 m down the bone's own -Y axis.
            Vector3 endPos =
                end >= 0 && bones[end] ? bones[end]->Position() : bonePos + boneRot * Vector3(0, -0.25f, 0);
            centre = (bonePos + endPos) * 0.5f;
            // A capsule's end-to-end length can't be less than its two round ends, so a lower arm
            // of radius 0.05 is at least 0.1 m long however close its end bone lies.
            length = std::max(glm::length(endPos - bonePos), 2.f * recipe.radius);
        }

        // The bodies are all direct children of the controller's object and not nested in one
        // another. What ties them into a skeleton is parentIndex and the joints.
        GameObject* object = self->AddChild("Muscle." + std::string(HumanoidBones::NAMES[b]));
        object->SetLayer(self->Layer());
        object->GetTransform()->SetPositionAndRotation(centre, boneRot);

        Rigidbody* body = object->AddComponent<Rigidbody>();
        body->SetMass(recipe.mass);
        body->SetDrag(settings_.linearDrag);
        body->SetAngularDrag(settings_.angularDrag);
        body->SetAllowSleep(false); // a live fighter never sleeps
        if (settings_.continuousLimbs &&
            (recipe.group == MuscleGroup::Arm || recipe.group == MuscleGroup::Hand ||
             recipe.group == MuscleGroup::Leg || recipe.group == MuscleGroup::Foot))
            body->SetCollisionDetectionMode(CollisionDetection::Continuous); // thin, fast limbs

        PhysicsMaterial material;
        material.friction = settings_.friction;
        Collider* collider = nullptr;
        if (recipe.shape == ShapeKind::Sphere) {
            auto* sphere = object->AddComponent<SphereCollider>();
            sphere->SetRadius(recipe.radius);
            collider = sphere;
        } else {
            auto* capsule = object->AddComponent<CapsuleCollider>();
            capsule->SetRadius(recipe.radius);
            capsule->SetHeight(length);
            capsule->SetDirection(recipe.shape == ShapeKind::CapsuleX   ? CapsuleDirection::X
                                  : recipe.shape == ShapeKind::CapsuleZ ? CapsuleDirection::Z
                                                                        : CapsuleDirection::Y);
            collider = capsule;
        }
        collider->SetMaterial(material);

        Muscle muscle;
        muscle.bone = bone;
        muscle.group = recipe.group;
        muscle.rigidbody = body;
        muscle.colliders.emplace_back(collider);
        muscle.target = boneT;
        muscle.pinScale = recipe.pinScale;
        muscle.maxTorque = recipe.maxTorque;
        // Stores the body's centre in bone space at the build pose. AnimatedPose and
        // WorkOutTargets later carry it back into the world with the moving bone, which gives the
        // place the body should be.
        muscle.targetOffset = boneT->InverseTransformPoint(centre);
        muscle.targetRotationOffset = Quaternion(1, 0, 0, 0); // bodies start turned as their bones

        // the parent muscle: the nearest ancestor bone that has one
        int parentBone = HumanoidBones::PARENTS[b];
        while (parentBone >= 0 && muscleOfBone[parentBone] < 0)
            parentBone = HumanoidBones::PARENTS[parentBone];
        std::array<JointMotion, 3> motion{JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
        if (parentBone >= 0) {
            muscle.parentIndex = muscleOfBone[parentBone];
            // The reference stays good because muscles_ grows only at the end of the pass, after
            // its last use.
            Muscle& parent = muscles_[muscle.parentIndex];
            // The bone's rotation as seen from its parent's body at build time. PinAndDrive takes
            // it out of the animated rotation again, so the build pose gives the joint an identity
            // target.
            muscle.restLocalRotation =
                glm::normalize(glm::inverse(parent.rigidbody->GetTransform()->Rotation()) * boneRot);
            Joint* joint = object->AddComponent<Joint>();
            joint->SetConnectedBody(parent.rigidbody.Get());
            // The joint turns about the bone's own position, not the body's centre, so that point
            // is given in the body's space. For a limb 0.3 m long down -Y the centre is 0.15 m
            // below the bone and the anchor is (0, 0.15, 0).
            joint->SetAnchor(glm::inverse(boneRot) * (bonePos - centre));
            JointAxisLimits x = AxisLimits(recipe.lowX, recipe.highX);
            JointAxisLimits y = AxisLimits(-recipe.limitY, recipe.limitY);
            JointAxisLimits z = AxisLimits(-recipe.limitZ, recipe.limitZ);
            joint->SetAngularXMotion(x.motion);
            joint->SetLowAngularXLimit(x.low);
            joint->SetHighAngularXLimit(x.high);
            joint->SetAngularYMotion(y.motion);
            joint->SetAngularYLimit(y.high);
            joint->SetAngularZMotion(z.motion);
            joint->SetAngularZLimit(z.high);
            JointDrive drive;
            drive.enabled = true;
            drive.maxTorque = recipe.maxTorque;
            drive.maxSpeed = settings_.driveMaxSpeed;
            drive.erp = settings_.driveErp;
            joint->SetDrive(drive);
            muscle.joint = joint;
            // Keeps the built motions, since SetAngularLimits overwrites those of the joint and
            // needs them to put the limits back.
            motion = {x.motion, y.motion, z.motion};
        }
        // Read before the push, the count is the index this muscle is about to get. Two lines
        // after the push the same muscle is MuscleCount() - 1.
        muscleOfBone[b] = MuscleCount();
        muscles_.push_back(std::move(muscle));
        motions_.push_back(motion);
        drives_.push_back({});
        // Records the torque the joint was just given, so PinAndDrive touches the joint's drive
        // only once the wanted torque differs.
        drives_.back().appliedTorque = recipe.maxTorque;
        object->AddComponent<MuscleCollisionBroadcaster>()->SetMuscle(this, MuscleCount() - 1);
    }
    // internal collisions start off: while pinned the limbs pass through each other
    internalCollisions_ = true;
    // The flag was raised just before because the setter returns at once when nothing changes, and
    // the new colliders would then still hit each other.
    SetInternalCollisions(false);
    // The joints were made with their limits on. If limits had been switched off before the build,
    // the new joints have to follow that choice.
    if (!angularLimits_) {
        angularLimits_ = true;
        SetAngularLimits(false);
    }
    haveLastTargets_ = false;
    Log::Debug("RAGDOLL: built " + std::to_string(MuscleCount()) + " muscles");
    return true;
}

Muscle* RagdollController::GetMuscle(int index) {
    // An index out of range is logged and gives null, so callers test the pointer. It points into
    // muscles_ and lasts only until that vector grows.
    if (index < 0 || index >= MuscleCount()) {
        Log::Warning("RAGDOLL: muscle index " + std::to_string(index) + " out of range");
        return nullptr;
    }
    return &muscles_[index];
}

int RagdollController::GetMuscleIndex(HumanoidBone bone) const {
    for (int i = 0; i < MuscleCount(); ++i)
        if (muscles_[i].bone == bone) return i;
    return -1;
}

int RagdollController::GetMuscleIndex(const GameObject* muscleObject) const {
    // A removed muscle has no object left, so a null argument could otherwise match one of those.
    if (!muscleObject) return -1;
    for (int i = 0; i < MuscleCount(); ++i)
        if (muscles_[i].GetGameObject() == muscleObject) return i;
    return -1;
}

// Counts the joints on the path between two muscles: the deeper one climbs to the other's depth,
// then both climb together until they meet. From depths 4 and 2 with a common ancestor at depth 1
// that is 2 steps, then one round of 2, so 4. A bad index gives -1.
int RagdollController::HierarchyDistance(int a, int b) const {
    if (a < 0 || b < 0 || a >= MuscleCount() || b >= MuscleCount()) return -1;
    auto depth = [this](int i) {
        int d = 0;
        for (; muscles_[i].parentIndex >= 0; i = muscles_[i].parentIndex)
            ++d;
        return d;
    };
    int da = depth(a), db = depth(b), distance = 0;
    for (; da > db; --da, ++distance)
        a = muscles_[a].parentIndex;
    for (; db > da; --db, ++distance)
        b = muscles_[b].parentIndex;
    for (; a != b; distance += 2) {
        a = muscles_[a].parentIndex;
        b = muscles_[b].parentIndex;
    }
    return distance;
}

void RagdollController::SetAngularLimits(bool enabled) {
    angularLimits_ = enabled;
    for (int i = 0; i < MuscleCount(); ++i) {
        Joint* joint = muscles_[i].joint.Get();
        if (!joint) continue;
        auto motion = [&](int axis) {
            JointMotion m = motions_[i][axis];
            // Locked axes stay locked when the limits are off. An elbow's X swings freely then,
            // but it still can't bend sideways.
            return !enabled && m == JointMotion::Limited ? JointMotion::Free : m;
        };
        joint->SetAngularXMotion(motion(0));
        joint->SetAngularYMotion(motion(1));
        joint->SetAngularZMotion(motion(2));
    }
}

void RagdollController::SetMassScale(int index, float scale) {
    Muscle* muscle = GetMuscle(index);
    if (!muscle || !muscle->rigidbody) return;
    // Written as a negation so that NaN is turned away along with zero and negative scales.
    if (!(scale > 0)) {
        Log::Warning("RAGDOLL: mass scale must be above zero");
        return;
    }
    muscle->rigidbody->SetMassScale(scale);
}

// Parent and child meet at their joint, and muscles with the same parent sit close around it, so
// contacts between them would fight the joints. SetInternalCollisions leaves these pairs alone
// whichever way it is switched.
bool RagdollController::MayCollide(int a, int b) const {
    const Muscle& ma = muscles_[a];
    const Muscle& mb = muscles_[b];
    return ma.parentIndex != b && mb.parentIndex != a && ma.parentIndex != mb.parentIndex;
}

void RagdollController::SetInternalCollisions(bool enabled) {
    // Saves walking each pair of colliders when the state is already right.
    if (enabled == internalCollisions_) return;
    internalCollisions_ = enabled;
    for (int a = 0; a < MuscleCount(); ++a)
        for (int b = a + 1; b < MuscleCount(); ++b) {
            if (!MayCollide(a, b)) continue;
            for (auto& ca : muscles_[a].colliders)
                for (auto& cb : muscles_[b].colliders)
                    if (ca && cb) Physics::IgnoreCollision(ca.Get(), cb.Get(), !enabled);
        }
}

std::vector<int> RagdollController::Subtree(int index) const {
    // The list begins with the muscle itself. If 3 hangs from 2, 4 from 3 and 5 from 1, then
    // Subtree(2) gives 2, 3, 4.
    std::vector<int> out{index};
    // muscles come parents first, so one pass down the list finds every descendant
    for (int i = index + 1; i < MuscleCount(); ++i)
        if (std::find(out.begin(), out.end(), muscles_[i].parentIndex) != out.end()) out.push_back(i);
    return out;
}

void RagdollController::DisconnectMuscle(int index) {
    Muscle* muscle = GetMuscle(index);
    if (!muscle) return;
    if (!muscle->connected || muscle->removed) {
        Log::Warning("RAGDOLL: muscle " + std::to_string(index) + " is already disconnected");
        return;
    }
    if (muscle->parentIndex < 0) {
        Log::Warning("RAGDOLL: the hips muscle has no joint to disconnect");
        return;
    }
    // Just this one joint goes. Those further down stay, so a severed arm still holds together as
    // one limb.
    if (Joint* joint = muscle->joint.Get()) DestroyImmediate(joint);
    for (int i : Subtree(index)) {
        // Descendants cut off earlier are passed over, so the event fires once for each muscle.
        // The connected flag is what PinAndDrive reads to stop pinning and driving it.
        if (!muscles_[i].connected) continue;
        muscles_[i].connected = false;
        onMuscleDisconnected.Invoke(i);
    }
}

void RagdollController::RemoveMuscle(int index) {
    Muscle* muscle = GetMuscle(index);
    if (!muscle) return;
    if (muscle->removed) {
        Log::Warning("RAGDOLL: muscle " + std::to_string(index) + " is already removed");
        return;
    }
    // Taking the hips takes the whole ragdoll, since each other muscle descends from them.
    std::vector<int> subtree = Subtree(index);
    for (int i : subtree) {
        if (muscles_[i].removed) continue;
        // The event comes before the flags change and before the object is destroyed, so a
        // listener can still read the muscle's body and pose.
        onMuscleRemoved.Invoke(i);
        muscles_[i].removed = true;
        muscles_[i].connected = false;
    }
    // children first, so no joint outlives the body it hangs from
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        if (GameObject* object = muscles_[*it].GetGameObject()) DestroyImmediate(object);
}

void RagdollController::AnimatedPose(const Muscle& muscle, const Transform* bone, Vector3& position,
                                     Quaternion& rotation) const {
    if (!bone) {
        // the bone is gone: hold the body where it is
        position = muscle.rigidbody ? muscle.rigidbody->Position() : Vector3(0);
        rotation = muscle.rigidbody ? muscle.rigidbody->Rotation() : Quaternion(1, 0, 0, 0);
        return;
    }
    // Carries the offsets stored by Build from bone space into the world.
    bone->TransformPose(muscle.targetOffset, muscle.targetRotationOffset, position, rotation);
}

void RagdollController::ApplyBlend(int index, float blend, Vector3& position, Quaternion& rotation) const {
    if (blend >= 1.f) return;
    // A quarter of the way in, 0.0625 × 2.5 gives a share of about 0.16 for the animation; halfway
    // it is 0.5.
    float s = blend * blend * (3.f - 2.f * blend); // smooth start and end
    // A muscle with no entry in the caught pose, such as one added since, follows its animated
    // target without blending.
    if (index < static_cast<int>(blendFromPositions_.size()))
        position = blendFromPositions_[index] + (position - blendFromPositions_[index]) * s;
    if (index < static_cast<int>(blendFromRotations_.size()))
        rotation = Quat::Slerp(blendFromRotations_[index], rotation, s);
}

Vector3 RagdollController::TargetPosition(int index) const {
    if (index < 0 || index >= MuscleCount()) return Vector3(0);
    Vector3 position;
    Quaternion rotation;
    // Worked out afresh from the bone instead of read from drives_, so the answer fits the
    // skeleton as it is now, not as it was at the last step.
    AnimatedPose(muscles_[index], muscles_[index].target.Get(), position, rotation);
    ApplyBlend(index, TargetBlend(), position, rotation);
    return position;
}

Quaternion RagdollController::TargetRotation(int index) const {
    if (index < 0 || index >= MuscleCount()) return Quaternion(1, 0, 0, 0);
    Vector3 position;
    Quaternion rotation;
    AnimatedPose(muscles_[index], muscles_[index].target.Get(), position, rotation);
    ApplyBlend(index, TargetBlend(), position, rotation);
    return rotation;
}

void RagdollController::BlendFromCurrentPose(float seconds) {
    blendFromPositions_.assign(muscles_.size(), Vector3(0));
    blendFromRotations_.assign(muscles_.size(), Quaternion(1, 0, 0, 0));
    // A muscle without a body keeps the placeholder pose, so the arrays still line up with the
    // muscle indices.
    for (int i = 0; i < MuscleCount(); ++i)
        if (Rigidbody* body = muscles_[i].rigidbody.Get()) {
            blendFromPositions_[i] = body->Position();
            blendFromRotations_[i] = body->Rotation();
        }
    // A negative time counts as zero, and PreStep then leaves the blend clock alone.
    blendSeconds_ = std::max(seconds, 0.f);
    blendTime_ = 0.f;
    haveLastTargets_ = false; // the targets jump to the caught pose: no target velocity from it
}

void RagdollController::OnEnable() {
    // The callback holds this object's address, so OnDisable must take it out of the system before
    // the controller goes away.
    if (PhysicsSystem* system = PhysicsSystem::Current())
        listenerId_ = system->AddPreStepListener(
            [this, system](float dt) { PreStep(dt, system->GetWorld().Gravity()); });
    // The last targets may date from before a pause; dividing that distance by one short step
    // would give a huge target velocity.
    haveLastTargets_ = false;
}

void RagdollController::OnDisable() {
    if (listenerId_ != 0)
        if (PhysicsSystem* system = PhysicsSystem::Current()) system->RemovePreStepListener(listenerId_);
    // Zero stands for no listener, so a second OnDisable removes nothing.
    listenerId_ = 0;
}

// Must run after WorkOutTargets, since it reads the hips' target of this step. It returns true
// when it moved the bodies, and PreStep then drops the old targets so that no velocity is taken
// from them.
bool RagdollController::RecoverFromFloor() {
    Transform* root = targetRoot_.Get();
    int hipsIndex = GetMuscleIndex(HumanoidBone::Hips);
    Rigidbody* hips = hipsIndex >= 0 && !muscles_[hipsIndex].removed ? muscles_[hipsIndex].rigidbody.Get() : nullptr;
    // A recovery depth of zero or less, or NaN, switches the recovery off.
    if (!root || !hips || !(settings_.recoverDepth > 0)) return false;
    float ground = root->Position().y;
    Vector3 hipsAt = hips->Position();
    if (!(hipsAt.y < ground - settings_.recoverDepth)) return false;
    // pinned, the hips go back to their animated place; limp, the lowest body to the ground
    const Vector3& target = drives_[hipsIndex].targetPosition;
    bool pinned = state_ == RagdollState::Alive &&
                  settings_.pinWeight * muscles_[hipsIndex].props.pinWeight > 0 && Finite(target);
    Vector3 offset(0);
    if (pinned) {
        // With the hips at -0.8 and their target at 1.0, each connected body rises by 1.8, plus
        // whatever sideways distance the hips had strayed.
        offset = target - hipsAt;
    } else {
        float lowest = hipsAt.y;
        for (const Muscle& m : muscles_)
            if (!m.removed && m.connected && m.rigidbody) lowest = std::min(lowest, m.rigidbody->Position().y);
        // Puts the centre of the lowest body 0.15 m above the ground. With ground at 0 and the
        // lowest at -1.1 the lift is 1.25, and the sideways place is kept.
        offset.y = ground + 0.15f - lowest;
    }
    for (Muscle& m : muscles_) {
        Rigidbody* body = m.rigidbody.Get();
        if (m.removed || !m.connected || !body) continue;
        // The same offset for each body keeps their places relative to one another, so no joint is
        // stretched by the move. The speeds are zeroed so that the fall doesn't carry on from the
        // new place.
        body->SetPosition(body->Position() + offset);
        body->SetVelocity(Vector3(0));
        body->SetAngularVelocity(Vector3(0));
    }
    ++recoveries_;
    Log::Warning("RAGDOLL: the hips sank " + std::to_string(ground - hipsAt.y) +
                 " m below the animated ground; the body is put back on it");
    onRecovered.Invoke();
    return true;
}

void RagdollController::PreStep(float dt, const Vector3& gravity) {
    if (muscles_.empty() || dt <= 0) return;
    StepGains gains;
    gains.dt = dt;
    const float w0 = settings_.pinFrequency;
    // Squared frequency and twice ratio times frequency are the spring and damper of a unit mass:
    // a frequency of 10 with a ratio of 1 gives 100 and 20. The pins are applied as accelerations,
    // so heavy and light bodies respond alike.
    gains.stiffness = w0 * w0;
    gains.damping = 2.f * settings_.pinDampingRatio * w0;
    gains.gravity = gravity;
    gains.alive = state_ == RagdollState::Alive;
    // Muscles can have been added or copied in without a drive record. The loops below index
    // drives_ by muscle, so the sizes must match first.
    drives_.resize(muscles_.size());

    // Recovery and the drives both read these targets, so they come first and for the whole body
    // at once.
    WorkOutTargets();
    if (RecoverFromFloor()) haveLastTargets_ = false;
    // muscles come parents first: each drive finds its parent's target already worked out
    for (int i = 0; i < MuscleCount(); ++i)
        PinAndDrive(i, gains);
    // Uses up the pins that the loop above gathered; PinAndDrive itself applies no force.
    PinBodies(gains);
    // the joints get their targets together: each target's chain of roots, divisions and arc
    // functions then overlaps the next one's instead of waiting behind a whole muscle's pin
    Joint::SetTargetRotations(drivenJoints_.data(), jointTargets_.data(), static_cast<int>(drivenJoints_.size()));
    drivenJoints_.clear();
    jointTargets_.clear();
    // From the next step on a target velocity can be taken from lastTarget.
    haveLastTargets_ = true;
    // The clock moves last, so the first step after a pose is caught still uses the blend at time
    // zero.
    if (blendSeconds_ > 0 && blendTime_ < blendSeconds_) blendTime_ += dt;
}

void RagdollController::WorkOutTargets() {
    const int count = MuscleCount();
    // the bones as their handles read them, read again only once an object has been destroyed;
    // they are kept by depth in the skeleton (the hips, then their children, then theirs), so
    // that bones worked out one after another hang from different parents and one's chain of
    // products, roots and divisions overlaps the next one's instead of waiting for it
    if (bonesAt_ != Object::DestroyedCount() || static_cast<int>(boneOrder_.size()) != count) {
        // One pass is enough because a parent's depth is already known when its child is reached.
        std::vector<int> depth(count, 0);
        for (int i = 0; i < count; ++i)
            if (muscles_[i].parentIndex >= 0) depth[i] = depth[muscles_[i].parentIndex] + 1;
        boneOrder_.resize(count);
        for (int i = 0; i < count; ++i)
            boneOrder_[i] = i;
        // Muscles of equal depth keep their index order: depths 0, 1, 2, 1 give the order 0, 1, 3,
        // 2.
        std::stable_sort(boneOrder_.begin(), boneOrder_.end(), [&](int a, int b) { return depth[a] < depth[b]; });
        bones_.resize(count);
        for (int k = 0; k < count; ++k)
            bones_[k] = muscles_[boneOrder_[k]].target.Get();
        // The cached pointers are plain ones and can dangle only after something is destroyed, so
        // the count at which they were read tells when to read them again.
        bonesAt_ = Object::DestroyedCount();
    }
    // every body's pose in its bone, then all of them in the world together
    boneOffsets_.resize(count);
    boneRotationOffsets_.resize(count);
    animatedPositions_.resize(count);
    animatedRotations_.resize(count);
    for (int k = 0; k < count; ++k) {
        const Muscle& muscle = muscles_[boneOrder_[k]];
        boneOffsets_[k] = muscle.targetOffset;
        boneRotationOffsets_[k] = muscle.targetRotationOffset;
    }
    Transform::TransformPoses(bones_.data(), boneOffsets_.data(), boneRotationOffsets_.data(), count,
                              animatedPositions_.data(), animatedRotations_.data());
    for (int k = 0; k < count; ++k) {
        // The bone arrays are in depth order, while muscles_ and drives_ go by muscle index;
        // boneOrder_ leads from one to the other.
        const int i = boneOrder_[k];
        MuscleDrive& drive = drives_[i];
        // For a lost bone the batch result is not used; the body's own pose becomes its target, so
        // it is held where it is.
        if (bones_[k]) {
            drive.targetPosition = animatedPositions_[k];
            drive.targetRotation = animatedRotations_[k];
        } else {
            AnimatedPose(muscles_[i], nullptr, drive.targetPosition, drive.targetRotation);
        }
    }
    const float blend = TargetBlend();
    for (int i = 0; i < count; ++i) {
        MuscleDrive& drive = drives_[i];
        ApplyBlend(i, blend, drive.targetPosition, drive.targetRotation);
        // Tested after the blend, so a bad value in the caught pose is found too.
        bool finite = Finite(drive.targetPosition) && Finite(drive.targetRotation);
        if (!finite && !drive.badTarget)
            Log::Warning("RAGDOLL: muscle " + std::to_string(i) +
                         " has a non-finite animated target; it is neither pinned nor driven until it has one");
        // Remembers the state for the next step, so the warning comes once when a target turns bad
        // and not at each step while it stays so.
        drive.badTarget = !finite;
    }
}

void RagdollController::PinBodies(const StepGains& gains) {
    // the bodies are read together and pushed together: their scattered records are then
    // fetched side by side instead of one after another
    const int count = static_cast<int>(pins_.size());
    pinPositions_.resize(count);
    pinVelocities_.resize(count);
    pinForces_.resize(count);
    Rigidbody::GetPositionsAndVelocities(pinBodies_.data(), count, pinPositions_.data(), pinVelocities_.data());
    for (int k = 0; k < count; ++k) {
        // a critically damped spring toward the animated position, on the velocity error
        const Pin& pin = pins_[k];
        Vector3 accel = gains.stiffness * (drives_[pin.index].targetPosition - pinPositions_[k]) +
                        gains.damping * (pin.targetVelocity - pinVelocities_[k]);
        // The clamp comes before the weight, so a weak pin is also weak at its limit. The second
        // term cancels gravity by the same share: at weight 1 the body floats, at 0.5 half its
        // weight is left for the joints and the floor.
        pinForces_[k] = Vec::ClampMagnitude(accel, settings_.maxPinAcceleration) * pin.weight - gains.gravity * pin.weight;
    }
    Rigidbody::AddForces(pinBodies_.data(), pinForces_.data(), count, ForceMode::Acceleration);
    for (int k = 0; k < count; ++k) {
        // The other bodies are turned by their joints; the hips have none, so without this torque
        // only their position would be held.
        if (muscles_[pins_[k].index].parentIndex >= 0) continue;
        // the hips: a PD torque toward the animated orientation keeps the body upright
        Rigidbody* body = pinBodies_[k];
        Vector3 torque =
            settings_.pelvisTorqueSpring * RotationVector(body->Rotation(), drives_[pins_[k].index].targetRotation) -
            settings_.pelvisTorqueDamper * body->AngularVelocity();
        // Scaled by the pin weight, so the hips lose their upright hold along with their pin. Limp
        // hips never get here, since only weights above zero are gathered.
        body->AddTorque(Vec::ClampMagnitude(torque, settings_.maxPelvisTorque) * pins_[k].weight, ForceMode::Force);
    }
    // The lists are filled anew at each step. Entries left over would pin those bodies a second
    // time.
    pins_.clear();
    pinBodies_.clear();
}

void RagdollController::PinAndDrive(int index, const StepGains& gains) {
    Muscle& muscle = muscles_[index];
    MuscleDrive& drive = drives_[index];
    Rigidbody* body = muscle.rigidbody.Get();
    if (muscle.removed || !body) return;
    Joint* joint = muscle.joint.Get();
    const int parent = muscle.parentIndex;
    // A parent's bad target counts as well, because the joint's target is worked out relative to
    // it.
    if (drive.badTarget || (parent >= 0 && drives_[parent].badTarget)) {
        // no pin and a slack drive: nothing non-finite reaches the body
        if (joint && drive.appliedTorque != 0.f) {
            JointDrive slack = joint->Drive();
            slack.enabled = false;
            slack.maxTorque = 0.f;
            joint->SetDrive(slack);
            // The zero makes sure the drive is slackened only once, and that the comparison
            // further down switches it on again when the target is good.
            drive.appliedTorque = 0.f;
        }
        return;
    }
    const Vector3& position = drive.targetPosition;
    // A target that moved 0.02 m in a step of 0.02 s has a velocity of 1 m/s. Fed to the damper,
    // it lets a body keep up with the animation instead of being braked against standing still.
    Vector3 targetVelocity = haveLastTargets_ ? (position - drive.lastTarget) / gains.dt : Vector3(0);
    drive.lastTarget = position;

    // pin (by PinBodies, with every other body's)
    float pin = gains.alive && muscle.connected
                    ? settings_.pinWeight * muscle.props.pinWeight * muscle.pinScale
                    : 0.f;
    // A spine with pin scale 0.8, half its own pin weight and a full global weight is pinned at
    // 0.4. At zero the body is left out altogether and gets no gravity relief either.
    if (pin > 0) {
        pins_.push_back({index, pin, targetVelocity});
        pinBodies_.push_back(body);
    }

    // drive: the joint turns toward the animated rotation relative to the parent's
    if (!joint || !muscle.connected || parent < 0) return;
    // A lower arm of 60 N·m at half muscle weight drives with 30. A ragdoll that isn't alive gets
    // zero, which switches the drive off and leaves the joint hanging loose.
    float torque = gains.alive ? muscle.maxTorque * settings_.muscleWeight * muscle.props.muscleWeight : 0.f;
    if (torque != drive.appliedTorque) {
        JointDrive strength = joint->Drive();
        strength.enabled = torque > 0;
        strength.maxTorque = torque;
        joint->SetDrive(strength);
        drive.appliedTorque = torque;
    }
    if (torque > 0) {
        // the rest rotation is set when the muscle is built: its inverse is worked out once
        if (!drive.haveRestInverse || !SameBits(drive.restSource, muscle.restLocalRotation)) {
            // Keeps the rotation the inverse was made from, so a changed rest rotation is noticed
            // by its bits and the inverse is made again.
            drive.restSource = muscle.restLocalRotation;
            drive.restInverse = glm::inverse(muscle.restLocalRotation);
            drive.haveRestInverse = true;
        }
        // glm's normalize(restInverse * (inverse(parent) * target)), to the bit, in fewer instructions
        using namespace QuaternionLanes;
        // Uses the parent's animated rotation, not that of its body. A parent knocked askew
        // therefore doesn't change the angle its child's joint aims for.
        __m128 local = Product(Inverse(Lanes(drives_[parent].targetRotation)), Lanes(drive.targetRotation));
        // The two lists run in step, joint k with target k, so both must be pushed together.
        // PreStep hands them over and empties them within the same step.
        drivenJoints_.push_back(joint);
        jointTargets_.push_back(FromLanes(Normalized(Product(Lanes(drive.restInverse), local))));
    }
}

} // namespace platform
