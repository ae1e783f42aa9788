#include "weapons/Weapon.h"

#include "fighters/CharacterBase.h"
#include "platform/physics/Physics.h"
#include "weapons/WeaponHolder.h"

using namespace platform;

namespace {

// A held weapon rides the hand: its body stops simulating and its colliders stop touching.
void SetPhysicsHeld(GameObject& go, bool held) {
    for (Rigidbody* body : go.GetComponentsInChildren<Rigidbody>(true))
        body->SetIsKinematic(held);
    for (Collider* collider : go.GetComponentsInChildren<Collider>(true))
        if (!collider->IsTrigger()) collider->SetEnabled(!held);
}

} // namespace

bool Weapon::Attack(CharacterBase&) { return true; }

void Weapon::OnPickUp(CharacterBase& holder) {
    holder_ = &holder;
    GameObject* go = GetGameObject();
    if (!go) return;
    SetPhysicsHeld(*go, true);
    if (::WeaponHolder* hand = holder.GetWeaponHolder()) {
        GetTransform()->SetParent(hand->GetTransform(), false);
        GetTransform()->SetLocalPosition(Vector3(0.f));
        GetTransform()->SetLocalRotation(Quaternion(1, 0, 0, 0));
    }
}

void Weapon::OnDrop(CharacterBase&) {
    holder_ = nullptr;
    if (GameObject* go = GetGameObject()) SetPhysicsHeld(*go, false);
}
