/*
 * Ties a component to the physics system: enabling registers it, disabling or destroying it
 * unregisters it. Trigger and centre changes mark it dirty for the system, while a material is
 * written straight to the live collider.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

// Registration is not copied: system_, id_ and attachedBody_ are left out, so the copy has to
// register through its own OnEnable.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger_(other.isTrigger_), material_(other.material_), center_(other.center_) {}

Collider::~Collider() {
    if (system_) system_->Unregister(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    return attachedBody_.Get();
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    MarkShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
    material_ = material;
    if (system_ && system_->GetWorld().IsValid(id_)) system_->GetWorld().Collider(id_).SetMaterial(material);
}

void Collider::SetCenter(const Vector3& center) {
    if (center_ == center) return;
    center_ = center;
    MarkShapeChanged();
}

void Collider::MarkShapeChanged() {
    if (system_) system_->MarkDirty(*this);
}

void Collider::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Register(*this);
}

void Collider::OnDisable() {
    if (system_) system_->Unregister(*this);
}

} // namespace platform
