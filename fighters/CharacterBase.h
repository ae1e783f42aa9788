#pragma once
// CharacterBase: the root of a fighter. It ties the animated skeleton, the active ragdoll and the
// walking body together, holds the fighter's combat state (health in its health bar, the punch
// counter, the held weapon) and runs its per-frame step (animation feed, auto-aim, the AI's
// wandering and closing in) and its per-physics-step attack pulse. The match controller places
// it, sets isPlayer, calls Init, then OnStartGame and OnEndGame.

#include "fighters/CharacterBaseConfig.h"
#include "fighters/DamageType.h"
#include "platform/engine/Engine.h"
#include "platform/ragdoll/RagdollSettings.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Animator;
class Collider;
class InputAction;
class InputActionSet;
struct InputActionContext;
struct MuscleCollision;
struct Muscle;
class PropMuscle;
class PuppetBehaviour;
class RagdollController;
class SphereCollider;
class SteeringSensor;
} // namespace platform

class AnimationEvent;
class CustomCharacter;
class HealthBar;
class TriggerHelper;
class Weapon;
class WeaponHolder;

class CharacterBase : public platform::Component {
    PLATFORM_COMPONENT(CharacterBase)

    CharacterBase() = default;
    CharacterBase(const CharacterBase& other);

    // ---- editor values and state shared with combat, AI and weapons ----
    bool isPlayer = false;       ///< the player's fighter; set by the match controller before Init
    bool isDummy = false;        ///< a dummy never runs AI movement
    CharacterBaseConfig config;  ///< tuning record of the template
    platform::RagdollSettings puppetConfig; ///< humanoid set-up handed to the ragdoll by Validate
    std::vector<platform::Handle<CustomCharacter>> otherList; ///< the other fighters' bodies, filled by Init

    float destinationRange = 2.f;       ///< AI wander distance from the arena centre
    float randomAngleRange = 30.f;      ///< AI wander turn range, degrees
    float randomDestinationPulse = 1.f; ///< seconds between AI destination changes
    float maxWalkSpeed = 2.5f;          ///< the AI body's walking speed

    /// Time multipliers of the AI's turn and speed noise.
    static constexpr float turnFrequency = 1.f;
    static constexpr float speedFrequency = 1.f;
    /// Names of the attack-type float and the weapon-attack trigger.
    static constexpr const char* ATTACK_TYPE_ANIM_PARAM = "AttackType";
    static constexpr const char* ATTACK_TRIGGER_ANIM_PARAM = "Attack";
    /// The punch triggers, one chosen at random per bare-handed attack.
    static constexpr std::array<const char*, 2> punchTriggerList{"Punch1", "Punch2"};
    /// Offset of the attack-sensing sphere from the body's position.
    inline static const platform::Vector3 attackSensorOrigin{0.f, 0.5f, 0.f};

    // ---- set-up ----
    /// Finds the parts, wires their notifications, sets up the AI of a bot. Runs once.
    void Init();
    /// Tunes the ragdoll's joints from config and finds the hand muscles (run at the first frame too).
    void UpdateConfig();
    /// Authoring check of a template: logs a missing ragdoll or body, hands puppetConfig over.
    void Validate();
    bool Initialized() const { return initialized_; }

    // ---- parts ----
    platform::RagdollController* Ragdoll() const;
    CustomCharacter* Character() const;
    platform::Animator* GetAnimator() const;
    platform::PuppetBehaviour* Behaviour() const;
    AnimationEvent* GetAnimationEvent() const;
    ::WeaponHolder* GetWeaponHolder() const;
    HealthBar* GetHealthBar() const;
    TriggerHelper* AttackSensor() const;
    platform::SphereCollider* AttackCollider() const;
    platform::SteeringSensor* SteerSensor() const;
    platform::InputAction* AttackInputAction() const { return attackInputAction_; }
    /// The prop muscle carrying a held prop (assigned by no operation of the fighter).
    platform::PropMuscle* PropSlot() const;
    void SetPropSlot(platform::PropMuscle* slot);
    /// The hand muscles (set by UpdateConfig), or null.
    platform::Muscle* RightHandMuscle() const;
    platform::Muscle* LeftHandMuscle() const;

    // ---- state ----
    /// True between match start and match end.
    bool Active() const { return active_; }
    /// The puppet stands pinned to its animation (not limp, not getting up).
    bool Standing() const;
    /// A weapon is held.
    bool Holding() const;
    /// The puppet can no longer get up.
    bool Death() const;
    /// The puppet's can-get-up flag (false without a puppet behaviour).
    bool CanGetUp() const;
    /// Health fraction 0..1 (read from the health bar; 0 without one).
    float Health() const;
    Weapon* GetWeapon() const;
    CharacterBase* DetectTarget() const;
    CustomCharacter* FocusTarget() const;
    float AttackTime() const { return attackTime_; }
    int PunchCountSinceKnockout() const { return punchCountSinceKnockout_; }
    float MinRange() const { return minRange_; }
    const std::vector<platform::Handle<platform::Collider>>& OverlapOther() const { return overlapOther_; }
    const std::vector<platform::Handle<platform::Collider>>& HitColliders() const { return hitColliders_; }
    platform::Vector3 MoveDirection() const { return moveDirection_; }
    platform::Vector3 RandomDirection() const { return randomDirection_; }
    float RandomAngle() const { return randomAngle_; }
    float RandomDestinationTime() const { return randomDestinationTime_; }

    // ---- weapon-dependent numbers ----
    float AttackRange() const;
    float ImpactRadius() const;
    float AimRange() const;
    float AttackPulse() const;
    /// A fresh random damage at each read.
    float Damage() const;

    // ---- match ----
    void OnStartGame();
    void OnEndGame();

    // ---- combat ----
    void TakeDamage(float damage, DamageType damageType);
    void KnockOut(const platform::Vector3& force);
    void Die();
    void PickUp(Weapon& weapon);
    void Drop();
    void UpdateAttackType();
    /// The "Attack" input action's notification: a cancel does nothing.
    void Attack(const platform::InputActionContext& context);
    void Attack();
    void CheckAttack();
    void Punch(const platform::Vector3& center);
    float PushDuration(const platform::Vector3& direction);
    void OnAnimationEvent(const std::string& data);
    void OnMuscleCollision(const platform::MuscleCollision& collision);
    void OnLoseBalance();
    void OnRegainBalance();

    // ---- AI and aiming ----
    void UpdateAnimator();
    void UpdateAutoAim();
    void InitAIMove();
    void UpdateAIMove();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    /// Forwarded by the attack sensor's TriggerHelper.
    void OnTriggerEnter(platform::Collider& other) override;

private:
    platform::Handle<platform::RagdollController> ragdoll_;
    platform::Handle<CustomCharacter> character_;
    platform::Handle<platform::Animator> animator_;
    platform::Handle<platform::PuppetBehaviour> behaviour_;
    platform::Handle<AnimationEvent> animationEvent_;
    platform::Handle<::WeaponHolder> weaponHolder_;
    platform::Handle<HealthBar> healthBar_;
    platform::Handle<TriggerHelper> attackSensor_;
    platform::Handle<platform::SphereCollider> attackCollider_;
    platform::Handle<platform::SteeringSensor> steerSensor_;
    platform::Handle<platform::PropMuscle> propSlot_;
    platform::Handle<Weapon> weapon_;
    platform::Handle<CharacterBase> detectTarget_;
    platform::Handle<CustomCharacter> focusTarget_;
    platform::InputAction* attackInputAction_ = nullptr;
    std::shared_ptr<platform::InputActionSet> attackInputSet_; // keeps the "Attack" action alive
    bool warnedNoHealthBar_ = false;
    int rightHandIndex_ = -1;
    int leftHandIndex_ = -1;

    bool initialized_ = false;
    bool active_ = false;
    float attackTime_ = 0.f;
    int punchCountSinceKnockout_ = 0;
    float minRange_ = 0.f;
    float cacheRange_ = 0.f;
    std::vector<platform::Handle<platform::Collider>> overlapOther_;
    std::vector<platform::Handle<platform::Collider>> hitColliders_;
    platform::Vector3 moveDirection_{0.f};
    platform::Vector3 randomDirection_{0.f, 0.f, 1.f};
    float randomDestinationTime_ = 0.f;
    float randomAngle_ = 0.f;

    int collisionListener_ = 0;
    int balanceLostListener_ = 0;
    int balanceRegainedListener_ = 0;
    int attackStartedListener_ = 0;
    int attackCancelledListener_ = 0;
};
