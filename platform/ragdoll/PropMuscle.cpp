/*
 * Fastens a prop's body to the muscle's body with a joint and switches off collisions between the
 * two while it is held. SetProp starts by dropping whatever is carried, and disabling the
 * component drops it too, so at most one prop is held and its joint and ignored collisions end
 * together.
 */
#include "platform/ragdoll/PropMuscle.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

PropMuscle::PropMuscle(const PropMuscle& other) : Component(other), gripOffset_(other.gripOffset_) {}

void PropMuscle::IgnoreMuscle(GameObject& prop, bool ignore) {
    for (Collider* mine : GetGameObject()->GetComponents<Collider>())
        for (Collider* theirs : prop.GetComponentsInChildren<Collider>(true))
            Physics::IgnoreCollision(mine, theirs, ignore);
}

void PropMuscle::SetProp(GameObject* prop) {
    // Runs before the new prop is checked, so a prop without a Rigidbody still costs the muscle
    // its old one.
    DropProp();
    if (!prop) return;
    Rigidbody* muscleBody = GetComponent<Rigidbody>();
    Rigidbody* propBody = prop->GetComponent<Rigidbody>();
    if (!muscleBody || !propBody) {
        Log::Warning("RAGDOLL: a prop muscle and its prop both need a Rigidbody");
        return;
    }
    // move the prop to the grip, then lock it there
    Transform* grip = GetTransform();
    Vector3 at = grip->TransformPoint(gripOffset_);
    prop->GetTransform()->SetPositionAndRotation(at, grip->Rotation());
    // The body is placed as well as the transform, so both are at the grip before the joint is
    // made.
    propBody->SetPosition(at);
    propBody->SetRotation(grip->Rotation());
    // Matching the muscle's velocity keeps the joint from having to jerk the prop up to speed.
    propBody->SetVelocity(muscleBody->Velocity());
    Joint* joint = prop->AddComponent<Joint>();
    joint->SetConnectedBody(muscleBody);
    joint->SetAngularXMotion(JointMotion::Locked);
    joint->SetAngularYMotion(JointMotion::Locked);
    joint->SetAngularZMotion(JointMotion::Locked);
    IgnoreMuscle(*prop, true);
    prop_ = prop;
    joint_ = joint;
}

void PropMuscle::DropProp() {
    GameObject* prop = prop_.Get();
    // The prop or its joint may have been destroyed elsewhere, so each handle is checked on its
    // own.
    if (Joint* joint = joint_.Get()) DestroyImmediate(joint);
    if (prop) IgnoreMuscle(*prop, false);
    prop_ = nullptr;
    joint_ = nullptr;
}

void PropMuscle::OnDisable() {
    DropProp();
}

} // namespace platform
