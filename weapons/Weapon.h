#pragma once
// Weapon: the base of everything a fighter can pick up and attack with. The fighter reads its
// ranges, pulse and damage while holding it and asks it to attack; the kinds of weapon (melee,
// ranged, thrown) override Attack, OnPickUp and OnDrop.

#include "platform/engine/Engine.h"
#include "weapons/WeaponType.h"

#include <cstdint>
#include <vector>

class CharacterBase;
namespace platform {
class Collider;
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
    uint32_t characterLayers = 1u << 8;  ///< layers whose colliders may pick it up (the walking bodies')

    /// Seconds after a drop during which nobody can pick the weapon up again (real time).
    static constexpr float PICK_UP_DELAY = 3.f;

    /// Every collider of the weapon's hierarchy, collected when the weapon wakes.
    const std::vector<platform::Handle<platform::Collider>>& WeaponColliders() const { return weaponColliders_; }

    /// The fighter holding it, or null.
    CharacterBase* Holder() const { return holder_.Get(); }

    /// A collider entered the weapon's pick-up zone: a standing, empty-handed fighter on one of
    /// characterLayers takes it, unless it was dropped less than PICK_UP_DELAY real seconds ago.
    void OnPickUpTrigger(platform::Collider& collider);
    /// Collects the weapon's colliders.
    void Awake() override;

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
    bool dropped_ = false; // a weapon never dropped has no pick-up delay
    std::vector<platform::Handle<platform::Collider>> weaponColliders_;
};
