/*
 * Moves a weapon between lying in the world as a simulated body and hanging from a fighter's hand
 * without one. A touch in the pick-up zone leads to the fighter's PickUp, while OnPickUp and
 * OnDrop switch the physics and keep holder_ current. holder_ and the drop time together decide
 * whether a touch counts.
 */
#include "weapons/Weapon.h"

#include "core/LayerMaskExtensions.h"
#include "fighters/CharacterBase.h"
#include "platform/physics/Physics.h"
#include "platform/ragdoll/Muscle.h"
#include "weapons/WeaponHolder.h"

using namespace platform;

void Weapon::Awake() {
    // Cleared first because OnPickUp may run this again, and entries must not double up.
    weaponColliders_.clear();
    for (Collider* c : GetGameObject()->GetComponentsInChildren<Collider>(true)) weaponColliders_.emplace_back(c);
}

void Weapon::OnPickUpTrigger(Collider& collider) {
    // Dropped at 10 s, the weapon ignores touches until 13 s.
    if ((dropped_ && Time::RealtimeSinceStartup() - dropTime_ < PICK_UP_DELAY) || holder_) return;
    GameObject* other = collider.GetGameObject();
    if (!other || !LayerMaskExtensions::Contains(characterLayers, other->Layer())) return;
    CharacterBase* fighter = other->GetComponentInParent<CharacterBase>();
    if (!fighter) return;
    // Claimed before PickUp, so another touch arriving during that call is turned away; the claim
    // is undone if the fighter cannot take it.
    holder_ = fighter;
    if (fighter->Standing() && !fighter->Holding()) fighter->PickUp(*this);
    else holder_ = nullptr;
}

bool Weapon::Attack(CharacterBase&) { return true; }

void Weapon::OnPickUp(CharacterBase& holder) {
    holder_ = &holder;
    GameObject* go = GetGameObject();
    if (!go) return;
    // The weapon stops being simulated: its body goes (at the end of the frame; kinematic until then).
    if (Rigidbody* body = go->GetComponent<Rigidbody>()) {
        // Destroy takes effect only at the end of the frame, so until then the body must not pull
        // the weapon out of the hand.
        body->SetIsKinematic(true);
        Destroy(body);
    }
    if (::WeaponHolder* hand = holder.GetWeaponHolder()) {
        GetTransform()->SetParent(hand->GetTransform(), false);
        GetTransform()->SetLocalPosition(Vector3(0.f));
        GetTransform()->SetLocalRotation(Quat::Identity());
    }
    if (weaponColliders_.empty()) Awake(); // parts added after the weapon woke
    // It must not knock against the hand that holds it.
    if (Muscle* muscle = holder.RightHandMuscle())
        for (const Handle<Collider>& weaponCollider : weaponColliders_) {
            Collider* own = weaponCollider.Get();
            // Triggers produce no physical contact, so they need no exemption.
            if (!own || own->IsTrigger()) continue;
            for (const Handle<Collider>& hand : muscle->colliders)
                if (Collider* c = hand.Get()) Physics::IgnoreCollision(own, c, true);
        }
}

void Weapon::OnDrop(CharacterBase&) {
    holder_ = nullptr;
    dropTime_ = Time::RealtimeSinceStartup();
    dropped_ = true;
    GameObject* go = GetGameObject();
    if (!go) return;
    // A fresh body with default settings: it falls and tumbles.
    Rigidbody* live = nullptr;
    // After a pick-up and drop within one frame, the old body is still listed but already doomed;
    // counting it would leave the weapon with no body.
    for (Rigidbody* body : go->GetComponents<Rigidbody>())
        if (!body->IsDestroyRequested()) live = body;
    if (!live) go->AddComponent<Rigidbody>();
}

// The base deals no damage on contact; kinds that do override this.
void Weapon::OnMeleeContact(CharacterBase&, const MuscleCollision&) {}
