#pragma once
// PropMuscle: a muscle that carries a held object (a weapon). Put it on a muscle's object (a
// hand); SetProp fastens the prop's body there with a joint locked on every axis, and keeps
// the prop from colliding with that muscle. SetProp(nullptr) drops it.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace platform {

class GameObject;
class Joint;

class PropMuscle : public Component {
    PLATFORM_COMPONENT(PropMuscle)

    PropMuscle() = default;
    /// Copies the grip; the copy carries nothing.
    PropMuscle(const PropMuscle& other);

    /// The prop carried now, or null.
    GameObject* CurrentProp() const { return prop_.Get(); }
    /// Drops the current prop and fastens this one (it needs a Rigidbody; otherwise logs and
    /// carries nothing). The prop is moved to the grip first. Null just drops.
    void SetProp(GameObject* prop);
    /// Lets go of the current prop (nothing when empty).
    void DropProp();
    /// Where the prop's origin sits, in the muscle's local space.
    Vector3 GripOffset() const { return gripOffset_; }
    void SetGripOffset(const Vector3& offset) { gripOffset_ = offset; }

    void OnDisable() override;

private:
    /// Sets whether the prop's colliders and the muscle's collide.
    void IgnoreMuscle(GameObject& prop, bool ignore);

    Handle<GameObject> prop_;
    Handle<Joint> joint_;
    Vector3 gripOffset_{0};
};

} // namespace platform
