#pragma once
// Weapon: the base of everything a fighter can pick up and attack with. The fighter reads its
// ranges, pulse and damage while holding it and asks it to attack; the kinds of weapon (melee,
// ranged, thrown) override Attack, OnPickUp and OnDrop.

#include "platform/engine/Engine.h"
#include "weapons/WeaponType.h"

class CharacterBase;
namespace platform {
struct MuscleCollision;
}

class Weapon : public platform::Component {
    PLATFORM_COMPONENT(Weapon)

    /// Tag of every weapon's object (the melee contact relay looks for it).
    static constexpr const char* TAG = "Weapon";

    WeaponType type = WeaponType::Melee; ///< the kind, for the attack animation
    float attackRange = 1.5f;            ///< attack-sensing radius while held
    float impactRadius = 1.f;            ///< impact radius while held
    float aimRange = 4.f;                ///< auto-aim range while held
    float attackPulse = 0.8f;            ///< seconds between attack checks while held
    float minDamage = 0.05f;             ///< least damage of one hit
    float maxDamage = 0.1f;              ///< most damage of one hit

    /// The fighter holding it, or null.
    CharacterBase* Holder() const { return holder_.Get(); }

    /// Starts an attack by the holder; true when the attack animation should play.
    virtual bool Attack(CharacterBase& holder);
    /// Taken into the holder's hand: parented to its weapon holder, physics switched off.
    virtual void OnPickUp(CharacterBase& holder);
    /// Let go (the fighter has already re-parented it to its root): a fresh body, simulated again.
    virtual void OnDrop(CharacterBase& holder);
    /// A muscle of a fighter touched this weapon (the fighter relays its puppet's collisions
    /// with objects tagged TAG); melee weapons deal their damage here, other kinds ignore it.
    virtual void OnMeleeContact(CharacterBase& struck, const platform::MuscleCollision& collision);

    /// Real seconds since start-up when the weapon was last dropped (0 before).
    float DropTime() const { return dropTime_; }

protected:
    platform::Handle<CharacterBase> holder_;
    float dropTime_ = 0.f;
};
