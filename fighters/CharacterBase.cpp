/*
 * Runs one fighter through a match: finds its parts, feeds the animator, steers a bot, starts
 * attacks and turns hits into damage, knockouts and death. Init wires the callbacks, and Start
 * applies the joint settings to the ragdoll found there. Update then aims and moves, while
 * FixedUpdate looks for someone to hit. An unarmed attack only triggers a clip; the clip's event
 * comes back through OnAnimationEvent to Punch, which calls TakeDamage on the victim. The puppet's
 * CanGetUp flag is the shared mark of being alive, and Die clears it before ending the match.
 */
#include "fighters/CharacterBase.h"

#include "core/SFXConst.h"
#include "core/SoundManager.h"
#include "fighters/AnimationEvent.h"
#include "fighters/CustomCharacter.h"
#include "fighters/Glove.h"
#include "fighters/TriggerHelper.h"
#include "match/Gameplay.h"
#include "match/HealthBar.h"
#include "platform/animation/Animator.h"
#include "platform/input/InputAction.h"
#include "platform/input/InputActionSet.h"
#include "platform/physics/Physics.h"
#include "platform/ragdoll/MuscleCollisionBroadcaster.h"
#include "platform/ragdoll/PropMuscle.h"
#include "platform/ragdoll/PuppetBehaviour.h"
#include "platform/ragdoll/RagdollController.h"
#include "platform/steering/SteeringSensor.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponHolder.h"

#include <limits>

using namespace platform;

namespace {

// Animation parameter ids, resolved once for the class.
const int VELOCITY_ID = Animator::StringToHash("Velocity");
const int DIRECTION_ID = Animator::StringToHash("Direction");
const int ON_GROUND_ID = Animator::StringToHash("OnGround");
const int CROUCH_ID = Animator::StringToHash("Crouch");
const int JUMP_ID = Animator::StringToHash("Jump");
const int VICTORY_ID = Animator::StringToHash("Victory");
const int ATTACK_TYPE_ID = Animator::StringToHash(CharacterBase::ATTACK_TYPE_ANIM_PARAM);

// The attack layer of the fighter's animation.
constexpr int ATTACK_LAYER = 1;

// Normalised, or zero for a vector of 1e-5 or less.
Vector3 DirectionOrZero(const Vector3& v) {
    float length = glm::length(v);
    // Dividing by a near-zero length would give huge or non-finite components, so callers get a
    // zero vector and with it no force or direction.
    return length <= 1e-5f ? Vector3(0.f) : v / length;
}

// Does nothing when there is no sound manager, so a fight can run without sound.
void PlaySound(const std::string& key) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(key, 1.f);
}

// The muscle-collision broadcaster of a collider: on its own object, else on its body's object.
MuscleCollisionBroadcaster* BroadcasterOf(const Collider& collider) {
    if (auto* b = collider.GetComponent<MuscleCollisionBroadcaster>()) return b;
    if (Rigidbody* body = collider.AttachedRigidbody()) return body->GetComponent<MuscleCollisionBroadcaster>();
    return nullptr;
}

} // namespace

// Copies only the authored settings. Found parts, listener ids and the initialized_ flag stay out,
// so a copy runs its own Init and binds to the parts under its own root. A new authored field has
// to be added to this list or copies will start with its default.
CharacterBase::CharacterBase(const CharacterBase& other)
    : Component(other), isPlayer(other.isPlayer), isDummy(other.isDummy), config(other.config),
      puppetConfig(other.puppetConfig), destinationRange(other.destinationRange),
      randomAngleRange(other.randomAngleRange), randomDestinationPulse(other.randomDestinationPulse),
      maxWalkSpeed(other.maxWalkSpeed) {}

// ---------------------------------------------------------------------------------------------
// Set-up

void CharacterBase::Init() {
    // A second run would add the puppet and input listeners again, and each collision or attack
    // press would be handled twice.
    if (initialized_) return;
    GameObject* root = GetGameObject();
    if (!root) return;

    ragdoll_ = root->GetComponentInChildren<RagdollController>();
    character_ = root->GetComponentInChildren<CustomCharacter>();
    // The animator is searched for under the walking body, and the relay has to sit on the
    // animator's own object. Without a body both stay null, and later code checks for that.
    animator_ = character_ ? character_->GetGameObject()->GetComponentInChildren<Animator>() : nullptr;
    animationEvent_ = animator_ ? animator_->GetComponent<AnimationEvent>() : nullptr;
    weaponHolder_ = root->GetComponentInChildren<::WeaponHolder>();
    behaviour_ = root->GetComponentInChildren<PuppetBehaviour>();

    // The callbacks capture a handle instead of this, so one that fires after the fighter is gone
    // finds null and does nothing.
    Handle<CharacterBase> self(this);
    if (PuppetBehaviour* puppet = behaviour_.Get()) {
        collisionListener_ = puppet->onMuscleCollision.AddListener([self](const MuscleCollision& c) {
            if (CharacterBase* me = self.Get()) me->OnMuscleCollision(c);
        });
        balanceLostListener_ = puppet->onBalanceLost.AddListener([self] {
            if (CharacterBase* me = self.Get()) me->OnLoseBalance();
        });
        balanceRegainedListener_ = puppet->onBalanceRegained.AddListener([self] {
            if (CharacterBase* me = self.Get()) me->OnRegainBalance();
        });
    }

    attackSensor_ = character_ ? character_->GetGameObject()->GetComponentInChildren<TriggerHelper>() : nullptr;
    if (TriggerHelper* sensor = attackSensor_.Get()) {
        sensor->target = root;
        attackCollider_ = sensor->GetComponent<SphereCollider>();
    }

    // Has to follow the sensor and animator lookups, because it sizes the sensor's sphere to the
    // attack range and sets the attack type on the animator.
    UpdateAttackType();

    if (AnimationEvent* relay = animationEvent_.Get())
        relay->OnAnimationEvent = [self](const std::string& data) {
            if (CharacterBase* me = self.Get()) me->OnAnimationEvent(data);
        };

    if (CustomCharacter* body = character_.Get())
        if (const auto& set = body->GetInputActionSet())
            if (InputAction* attack = set->Find("Attack")) {
                attackInputSet_ = set; // the action must outlive a bot's detaching of the set below
                attackInputAction_ = attack;
                auto relay = [self](const InputActionContext& context) {
                    if (CharacterBase* me = self.Get()) me->Attack(context);
                };
                // Both phases go to the same handler, which ignores the cancelled one. The ids are
                // kept so that OnDestroy can remove exactly these two listeners.
                attackStartedListener_ = attack->AddStarted(relay);
                attackCancelledListener_ = attack->AddCancelled(relay);
                attack->Enable();
            }

    // The list of possible aim targets is gathered once from the bodies under the shared parent,
    // less our own. A fighter placed under the level after this point is not aimed at, so all of
    // them should be in place before Init runs.
    otherList.clear();
    if (GameObject* level = root->Parent()) {
        for (CustomCharacter* body : level->GetComponentsInChildren<CustomCharacter>()) otherList.emplace_back(body);
        auto own = std::find(otherList.begin(), otherList.end(), character_.Get());
        if (own != otherList.end()) otherList.erase(own);
    }

    healthBar_ = root->GetComponentInChildren<HealthBar>();
    if (!healthBar_) Log::Warning("FIGHTER: " + root->Name() + " has no health bar; damage will be ignored");

    for (Glove* glove : root->GetComponentsInChildren<Glove>(true))
        glove->SetColor(isPlayer ? Glove::Color::Blue : Glove::Color::Red);

    // Comes after the attack action has been looked up, because InitAIMove detaches the input set
    // from the body and the lookup above would then find nothing.
    if (!isPlayer) InitAIMove();

    initialized_ = true;
}

void CharacterBase::UpdateConfig() {
    RagdollController* rag = ragdoll_.Get();
    if (!rag) return;
    // The hand indices are cached here for the hand muscle getters, which check them against the
    // muscle count on each call.
    rightHandIndex_ = rag->GetMuscleIndex(HumanoidBone::RightHand);
    leftHandIndex_ = rag->GetMuscleIndex(HumanoidBone::LeftHand);

    for (const JoinConfig& row : config.joinConfigs) {
        int index = rag->GetMuscleIndex(row.bone);
        // A row for a bone this ragdoll does not have is skipped, and the remaining rows still
        // apply.
        if (index < 0 || index >= rag->MuscleCount()) continue;
        Muscle& muscle = rag->Muscles()[static_cast<size_t>(index)];
        if (Joint* joint = muscle.joint.Get()) {
            // Each limit is read, changed in one field and written back, so the other fields of
            // the joint's limit keep their values.
            SoftJointLimit low = joint->LowAngularXLimit();
            low.limitDegrees = row.lowAngularLimitX;
            joint->SetLowAngularXLimit(low);
            SoftJointLimit high = joint->HighAngularXLimit();
            high.limitDegrees = row.highAngularLimitX;
            joint->SetHighAngularXLimit(high);
            joint->SetMassScale(row.massScale);
        }
        if (Rigidbody* body = muscle.rigidbody.Get()) body->SetAngularDrag(row.angularDrag);
    }
    rag->SetAngularLimits(config.angularLimits);
}

// Stops at the first missing part, since the settings below need the ragdoll as well as the body
// that becomes its target root.
void CharacterBase::Validate() {
    GameObject* root = GetGameObject();
    if (!root) return;
    ragdoll_ = root->GetComponentInChildren<RagdollController>(true);
    character_ = root->GetComponentInChildren<CustomCharacter>(true);
    animator_ = character_ ? character_->GetGameObject()->GetComponentInChildren<Animator>(true) : nullptr;
    if (animator_) animationEvent_ = animator_->GetComponent<AnimationEvent>();
    if (!ragdoll_) {
        Log::Error("FIGHTER: " + root->Name() + " contains no RagdollController");
        return;
    }
    if (!character_) {
        Log::Error("Not contains Character");
        return;
    }
    ragdoll_->SetTargetRoot(character_->GetTransform());
    // Replaces the ragdoll's whole settings block, so values set on the ragdoll itself give way to
    // puppetConfig.
    ragdoll_->Settings() = puppetConfig;
    // The movement module has no root-motion relay: the walking body moves itself.
    if (Animator* animator = animator_.Get())
        if (!animator->GetComponent<AnimationEvent>())
            animationEvent_ = animator->GetGameObject()->AddComponent<AnimationEvent>();
}

void CharacterBase::Start() { UpdateConfig(); }

void CharacterBase::OnDestroy() {
    if (PuppetBehaviour* puppet = behaviour_.Get()) {
        if (puppet->onMuscleCollision.ListenerCount() > 0) {
            puppet->onMuscleCollision.RemoveListener(collisionListener_);
            puppet->onBalanceLost.RemoveListener(balanceLostListener_);
        }
        puppet->onBalanceRegained.RemoveListener(balanceRegainedListener_);
    }
    // The listeners come off while attackInputSet_ still holds the set, and the pointer is cleared
    // before the set is released, so it is not left pointing at an action that may have gone with
    // it.
    if (attackInputAction_) {
        attackInputAction_->RemoveListener(attackStartedListener_);
        attackInputAction_->RemoveListener(attackCancelledListener_);
    }
    attackInputAction_ = nullptr;
    attackInputSet_.reset();
}

// ---------------------------------------------------------------------------------------------
// Parts and state

RagdollController* CharacterBase::Ragdoll() const { return ragdoll_.Get(); }
CustomCharacter* CharacterBase::Character() const { return character_.Get(); }
Animator* CharacterBase::GetAnimator() const { return animator_.Get(); }
PuppetBehaviour* CharacterBase::Behaviour() const { return behaviour_.Get(); }
AnimationEvent* CharacterBase::GetAnimationEvent() const { return animationEvent_.Get(); }
::WeaponHolder* CharacterBase::GetWeaponHolder() const { return weaponHolder_.Get(); }
HealthBar* CharacterBase::GetHealthBar() const { return healthBar_.Get(); }
TriggerHelper* CharacterBase::AttackSensor() const { return attackSensor_.Get(); }
SphereCollider* CharacterBase::AttackCollider() const { return attackCollider_.Get(); }
SteeringSensor* CharacterBase::SteerSensor() const { return steerSensor_.Get(); }
PropMuscle* CharacterBase::PropSlot() const { return propSlot_.Get(); }
void CharacterBase::SetPropSlot(PropMuscle* slot) { propSlot_ = slot; }
Weapon* CharacterBase::GetWeapon() const { return weapon_.Get(); }
CharacterBase* CharacterBase::DetectTarget() const { return detectTarget_.Get(); }
CustomCharacter* CharacterBase::FocusTarget() const { return focusTarget_.Get(); }

Muscle* CharacterBase::RightHandMuscle() const {
    RagdollController* rag = ragdoll_.Get();
    if (!rag || rightHandIndex_ < 0 || rightHandIndex_ >= rag->MuscleCount()) return nullptr;
    Muscle& muscle = rag->Muscles()[static_cast<size_t>(rightHandIndex_)];
    // An index in range is not enough, since a muscle can be marked removed while still in the
    // list. Null makes the punch event of that hand do nothing.
    return muscle.removed ? nullptr : &muscle;
}

Muscle* CharacterBase::LeftHandMuscle() const {
    RagdollController* rag = ragdoll_.Get();
    if (!rag || leftHandIndex_ < 0 || leftHandIndex_ >= rag->MuscleCount()) return nullptr;
    Muscle& muscle = rag->Muscles()[static_cast<size_t>(leftHandIndex_)];
    return muscle.removed ? nullptr : &muscle;
}

bool CharacterBase::Standing() const { return behaviour_ && behaviour_->IsStanding(); }
bool CharacterBase::Holding() const { return weapon_.Get() != nullptr; }
// Not the plain opposite of CanGetUp: without a puppet both return false, so such a fighter does
// not count as dead but is not updated either.
bool CharacterBase::Death() const { return behaviour_ && !behaviour_->CanGetUp(); }
float CharacterBase::Health() const { return healthBar_ ? healthBar_->Value() : 0.f; }

bool CharacterBase::CanGetUp() const { return behaviour_ && behaviour_->CanGetUp(); }

// While a weapon is held, its figures replace the fighter's base ones. Range, radius, aim and
// pulse are read afresh on each call, so they change as soon as weapon_ does; only the sensor's
// radius needs UpdateAttackType.
float CharacterBase::AttackRange() const { return weapon_ ? weapon_->attackRange : config.baseAttackRange; }
float CharacterBase::ImpactRadius() const { return weapon_ ? weapon_->impactRadius : config.baseImpactRadius; }
float CharacterBase::AimRange() const { return weapon_ ? weapon_->aimRange : config.baseAimRange; }
float CharacterBase::AttackPulse() const { return weapon_ ? weapon_->attackPulse : config.baseAttackPulse; }
// Rolled anew on each call, so call it once per hit. Values are shares of a health bar that runs
// from 0 to 1: a bare fist takes 2 to 8 percent.
float CharacterBase::Damage() const {
    if (Weapon* w = weapon_.Get()) return Random::Range(w->minDamage, w->maxDamage);
    return Random::Range(0.02f, 0.08f);
}

// ---------------------------------------------------------------------------------------------
// Match

void CharacterBase::OnStartGame() {
    active_ = true;
    // Only the player's body gets its input actions switched on; a bot had its set detached in
    // InitAIMove.
    if (isPlayer)
        if (CustomCharacter* body = character_.Get()) body->EnableInputAction();
}

void CharacterBase::OnEndGame() {
    if (CustomCharacter* body = character_.Get()) body->SetMovementMode(MovementMode::None);
    if (Animator* animator = animator_.Get()) {
        // Whoever can still get up is shown as the winner. Die clears that flag before it ends the
        // match, so the loser reads false here.
        animator->SetBool(VICTORY_ID, CanGetUp());
        animator->SetFloat(VELOCITY_ID, 0.f);
    }
    active_ = false;
}

// ---------------------------------------------------------------------------------------------
// Per-frame step: animation feed, auto-aim, the AI's movement

void CharacterBase::Update() {
    // Nothing runs before the match starts, after it ends or once the fighter is dead. Auto-aim
    // goes before the AI step because UpdateAIMove reads the focusTarget_ chosen in the same
    // frame.
    if (!active_ || !CanGetUp()) return;
    UpdateAnimator();
    UpdateAutoAim();
    if (!isPlayer && !isDummy && Standing()) UpdateAIMove();
}

void CharacterBase::UpdateAnimator() {
    CustomCharacter* body = character_.Get();
    Animator* animator = animator_.Get();
    if (!body || !animator) return;
    float dt = Time::DeltaTime();
    Vector3 d = body->MovementDirection();
    animator->SetFloat(VELOCITY_ID, glm::length(d) * 1.5f, dt, dt);

    Vector3 forward = body->Forward();
    float direction = 0.f;
    // A zero vector has no angle, so a fighter at rest keeps direction 0. Otherwise the signed
    // angle is scaled to -1 to 1: moving at right angles to the facing gives a magnitude of 0.5,
    // straight back gives 1.
    if (glm::length(forward) * glm::length(d) >= 1e-15f) direction = Vec::SignedAngle(forward, d, Axis::up) / 180.f;
    animator->SetFloat(DIRECTION_ID, direction, dt, dt);

    animator->SetBool(CROUCH_ID, body->IsCrouching());
    // The flag drops only when the body is off the ground now and was not on it before either.
    animator->SetBool(ON_GROUND_ID, body->IsOnGround() || body->WasOnGround());
    if (body->IsFalling() && !body->IsOnGround())
        animator->SetFloat(JUMP_ID, glm::dot(body->Velocity(), body->Up()), 0.3333f, dt);
}

// Picks the nearest body within AimRange afresh on each call. At equal distances the earlier entry
// of otherList stays, because the comparison is strict.
void CharacterBase::UpdateAutoAim() {
    focusTarget_ = nullptr;
    CustomCharacter* body = character_.Get();
    if (!body) return;
    Vector3 own = body->Position();
    float aim = AimRange();
    minRange_ = std::numeric_limits<float>::max();
    for (const Handle<CustomCharacter>& other : otherList) {
        CustomCharacter* candidate = other.Get();
        if (!candidate) continue;
        cacheRange_ = Vec::Distance(own, candidate->Position());
        if (cacheRange_ <= aim && cacheRange_ < minRange_) {
            minRange_ = cacheRange_;
            focusTarget_ = candidate;
        }
    }
    // Written even when nobody is in range, so the body lets go of a target that has moved away.
    body->target = focusTarget_ ? focusTarget_->GetTransform() : nullptr;
}

void CharacterBase::InitAIMove() {
    GameObject* root = GetGameObject();
    steerSensor_ = root ? root->GetComponentInChildren<SteeringSensor>() : nullptr;
    CustomCharacter* body = character_.Get();
    if (body) randomDirection_ = body->Forward();
    if (SteeringSensor* sensor = steerSensor_.Get()) {
        if (!sensor->Owner() && body) sensor->SetOwner(body->GetTransform()); // its casts must skip our own body
        Vector3 from = body ? body->Position() : sensor->GetTransform()->Position();
        // The first goal lies straight ahead of the body: with a destinationRange of 5 the bot
        // sets out for a point 5 units in front of it.
        sensor->SetDestination(from + destinationRange * randomDirection_);
    }
    if (body) {
        body->SetMaxWalkSpeed(maxWalkSpeed);
        body->SetInputActionSet(nullptr);
    }
}

void CharacterBase::UpdateAIMove() {
    CustomCharacter* body = character_.Get();
    if (!body) return;
    // A pushed body is left to its push. The destination timer at the end is not advanced
    // meanwhile, so the current goal lasts longer by that time.
    if (body->Pushing()) return;
    if (body->IsSprinting()) body->StopSprinting();
    // Gives a bot that has no movement direction a forward one. With a sensor this is overwritten
    // below; without one the bot simply walks ahead.
    if (glm::length(body->MovementDirection()) < 0.05f) body->SetMovementDirection(body->Forward());
    SteeringSensor* sensor = steerSensor_.Get();
    if (!sensor) return;

    float time = Time::TimeSinceStart();
    if (randomDestinationTime_ > randomDestinationPulse) {
        float n = Mathf::Clamp01(Mathf::PerlinNoise(time * turnFrequency, 0.f));
        // Maps noise from 0 to 1 onto -randomAngleRange to +randomAngleRange. With a range of 90,
        // a noise value of 0.75 gives 90 * 2 * 0.75 - 90 = 45 degrees.
        randomAngle_ = randomAngleRange * 2.f * n - randomAngleRange;
        randomDirection_ = Quat::AngleAxis(randomAngle_, Axis::up) * DirectionOrZero(sensor->Steering());
        Vector3 destination;
        if (CustomCharacter* focus = focusTarget_.Get()) {
            Vector3 s = Random::OnUnitSphere();
            Vector3 t = focus->Position();
            // Aims for a point near the target, not its centre. Only x and z of the random unit
            // vector are used, so the point lies at most 0.8 of the attack range away
            // horizontally, close enough to strike from; the height stays our own.
            float reach = AttackRange() * 0.8f;
            destination = Vector3(t.x + s.x * reach, body->Position().y, t.z + s.z * reach);
        } else {
            destination = Vec::Normalized(randomDirection_) * destinationRange;
        }
        sensor->SetDestination(destination);
        randomDestinationTime_ = 0.f;
    }

    Vector3 v = DirectionOrZero(sensor->Steering());
    float noise = Mathf::PerlinNoise(time * speedFrequency, 0.f);
    // Varies the pace between 0.6 and 1 of full input so bots do not move evenly: noise of 0.5
    // gives about 0.8, and negative noise gives the floor of 0.6.
    float f = noise < 0.f ? 0.6f : 0.6f + 0.39999998f * Mathf::Clamp01(noise);
    moveDirection_ = v * f;
    body->SetMovementDirection(moveDirection_);
    randomDestinationTime_ += Time::DeltaTime();
}

// ---------------------------------------------------------------------------------------------
// Per-physics-step attack pulse and attack sensing

void CharacterBase::FixedUpdate() {
    if (!active_ || !CanGetUp()) return;
    float now = Time::FixedTime();
    // With a pulse of 0.5 and the last check at 10.0, the next runs on the first physics step past
    // 10.5. The clock restarts even when nobody is found, so the overlap query is not repeated on
    // every step.
    if (AttackPulse() < now - attackTime_) {
        CheckAttack();
        attackTime_ = now;
    }
}

void CharacterBase::CheckAttack() {
    if (!Standing()) return;
    CustomCharacter* body = character_.Get();
    if (!body) return;
    GameObject* own = body->GetGameObject();
    // Searches only the layer of our own walking body, where the other fighters' bodies are
    // expected too.
    uint32_t mask = 1u << static_cast<uint32_t>(own->Layer());
    // Triggers are left out: every fighter's attack sensor sits on the body layer too, and the
    // fighter's own sensor would always be found.
    std::vector<Collider*> found =
        Physics::OverlapSphere(body->Position() + attackSensorOrigin, AttackRange(), mask, QueryTriggerInteraction::Ignore);
    overlapOther_.assign(found.begin(), found.end());
    detectTarget_ = nullptr;
    for (Collider* collider : found) {
        GameObject* object = collider->GetGameObject();
        // Our own body lies inside the sphere and on the searched layer, so it has to be passed
        // over.
        if (object == own) continue;
        detectTarget_ = object->GetComponentInParent<CharacterBase>();
    }
    if (detectTarget_) Attack();
}

void CharacterBase::OnTriggerEnter(Collider& other) {
    // Only a fighter in a running match that can still get up attacks: otherwise fighters
    // standing close in warm-up, or a dead one whose body still stands, would punch.
    if (!active_ || !CanGetUp()) return;
    CustomCharacter* body = character_.Get();
    if (!body) return;
    GameObject* object = other.GetGameObject();
    GameObject* own = body->GetGameObject();
    // Contacts with our own body or with objects on another layer, such as scenery, start no
    // attack.
    if (!object || object == own || object->Layer() != own->Layer()) return;
    Attack();
    detectTarget_ = object->GetComponentInParent<CharacterBase>();
    // Restarts the pulse, so FixedUpdate does not add a second attack right after this one.
    attackTime_ = Time::FixedTime();
}

// ---------------------------------------------------------------------------------------------
// Attacks

void CharacterBase::Attack(const InputActionContext& context) {
    if (context.Cancelled()) return;
    Attack();
}

void CharacterBase::Attack() {
    Animator* animator = animator_.Get();
    // The weapon decides whether it can strike now, and the swing is played only when it says yes.
    // No punch is started while something is held.
    if (Weapon* w = weapon_.Get()) {
        if (w->Attack(*this) && animator) animator->SetTrigger(ATTACK_TRIGGER_ANIM_PARAM);
        return;
    }
    // One of the punch clips is picked at random. No damage is done here: the hit follows when the
    // clip's event reaches OnAnimationEvent, so a fighter without an animator never lands a punch.
    const char* trigger = punchTriggerList[static_cast<size_t>(Random::Range(0, static_cast<int>(punchTriggerList.size())))];
    if (animator) animator->SetTrigger(trigger);
}

void CharacterBase::OnAnimationEvent(const std::string& data) {
    // A punch clip may still be playing when a weapon is picked up; its event is then ignored.
    if (Holding()) return;
    if (data == "left_punch") {
        if (Muscle* hand = LeftHandMuscle())
            if (Transform* t = hand->GetTransform()) Punch(t->Position());
    } else if (data == "right_punch") {
        if (Muscle* hand = RightHandMuscle())
            if (Transform* t = hand->GetTransform()) Punch(t->Position());
    }
}

void CharacterBase::Punch(const Vector3& center) {
    RagdollController* own = ragdoll_.Get();
    // Punches look on the ragdoll's layer, unlike CheckAttack, which searches the walking body's
    // layer, because a hit has to find a single muscle.
    uint32_t mask = own ? 1u << static_cast<uint32_t>(own->GetGameObject()->Layer()) : ALL_LAYERS;
    std::vector<Collider*> found = Physics::OverlapSphere(center, ImpactRadius(), mask);
    hitColliders_.assign(found.begin(), found.end());

    RagdollController* struck = nullptr;
    for (Collider* collider : found) {
        MuscleCollisionBroadcaster* broadcaster = BroadcasterOf(*collider);
        if (!broadcaster) continue;
        RagdollController* controller = broadcaster->Controller();
        if (!controller || controller == own) continue;
        int index = broadcaster->MuscleIndex();
        if (index < 0 || index >= controller->MuscleCount()) continue;
        // Only head muscles count. A fist that touches just an arm or the chest does no damage and
        // causes no push.
        if (controller->Muscles()[static_cast<size_t>(index)].group != MuscleGroup::Head) continue;
        Vector3 position = broadcaster->GetTransform()->Position();
        Vector3 direction = DirectionOrZero(position - center);
        broadcaster->Hit(config.attackPower, direction * config.attackForce, position);
        // Each head collider found receives the impulse, but a single controller is remembered, so
        // one punch costs at most one fighter health.
        struck = controller;
    }
    if (!struck) return;
    CharacterBase* victim = struck->GetGameObject()->GetComponentInParent<CharacterBase>();
    if (!victim) return;

    if (GameObject* fx = config.hitFX.Get()) Instantiate(fx, center, Quat::Identity(), GetTransform());
    victim->TakeDamage(Damage(), DamageType::Punch);
    if (CustomCharacter* body = victim->Character()) {
        // Taken from the fist to the victim's body, so the push leads away from the blow.
        Vector3 direction = DirectionOrZero(body->Position() - center);
        body->Push(direction, PushDuration(direction));
    }
}

// Depends on who strikes, not on the direction: the player's punches push for 0.3 to 0.6, those of
// the others for 0 to 0.5.
float CharacterBase::PushDuration(const Vector3&) {
    return isPlayer ? Random::Range(0.3f, 0.6f) : Random::Range(0.f, 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Damage

void CharacterBase::TakeDamage(float damage, DamageType damageType) {
    if (damageType == DamageType::Punch) {
        ++punchCountSinceKnockout_;
        int limit = isPlayer ? 4 : 3;
        // The player goes down on the fifth punch, the others on the fourth. A punch that lands
        // while the fighter is not standing still counts, so the next one after getting up can
        // knock out at once. Standing() also guarantees that behaviour_ is set for the line below.
        if (punchCountSinceKnockout_ > limit && Standing()) {
            behaviour_->Unpin();
            KnockOut(Axis::up * 5000.f);
            if (Holding()) Drop();
            punchCountSinceKnockout_ = 0;
            PlaySound(SFXConst::PUNCH_HEAVY());
        } else {
            PlaySound(SFXConst::PUNCH());
        }
    }

    HealthBar* bar = healthBar_.Get();
    if (!bar) {
        if (!warnedNoHealthBar_)
            Log::Warning("FIGHTER: " + GetGameObject()->Name() + " takes damage without a health bar; ignored");
        warnedNoHealthBar_ = true;
        return;
    }
    float health = bar->Value();
    // Below half health the player takes half damage: at 0.4 a hit of 0.08 takes 0.04 and leaves
    // 0.36. At exactly 0.5 the full amount still applies.
    if (isPlayer && health < 0.5f) damage *= 0.5f;
    if (health - damage != health) {
        float value = Mathf::Clamp01(health - damage);
        // Clamping can lead back to the old value, as when an empty bar is hit again; the bar is
        // then refreshed instead of being set.
        if (value == health) bar->Refresh();
        else bar->SetValue(value);
        health = value;
    }
    if (health <= 0.f) {
        KnockOut(Axis::up * 18000.f);
        // A body with no health left is thrown by each further hit, but Die runs once, because it
        // clears CanGetUp.
        if (CanGetUp()) Die();
    }
}

// Lets the puppet go limp first and then throws it by the hips. If the ragdoll or its hips are
// missing, the fighter still goes limp but gets no impulse.
void CharacterBase::KnockOut(const Vector3& force) {
    PuppetBehaviour* puppet = behaviour_.Get();
    if (!puppet) return;
    puppet->Unpin();
    RagdollController* rag = ragdoll_.Get();
    if (!rag) return;
    int hips = rag->GetMuscleIndex(HumanoidBone::Hips);
    if (hips < 0) return;
    Transform* t = rag->Muscles()[static_cast<size_t>(hips)].GetTransform();
    puppet->Hit(hips, 100.f, force, t ? t->Position() : Vector3(0.f));
}

void CharacterBase::Die() {
    Time::SetTimeScale(0.5f);
    if (PuppetBehaviour* puppet = behaviour_.Get()) {
        puppet->Unpin();
        // Has to come before EndGame: OnEndGame reads this flag to choose the victory pose, and
        // Update and FixedUpdate stop acting on it.
        puppet->SetCanGetUp(false);
    }
    if (HealthBar* bar = healthBar_.Get()) bar->SetValue(0.f);
    if (Gameplay* match = Gameplay::Instance()) match->EndGame();
    else Log::Warning("FIGHTER: " + GetGameObject()->Name() + " died with no match running");
}

// ---------------------------------------------------------------------------------------------
// Weapons

void CharacterBase::PickUp(Weapon& w) {
    if (Holding()) return;
    // Set before OnPickUp, so Holding and the range getters already answer for the new weapon
    // during that call. A fighter with something in hand ignores further pick-ups.
    weapon_ = &w;
    w.OnPickUp(*this);
    UpdateAttackType();
}

void CharacterBase::Drop() {
    Weapon* w = weapon_.Get();
    if (!w) return;
    // The weapon is first moved under the fighter's root and then told of the drop. weapon_ is
    // cleared only afterwards, so OnDrop still sees it as held, and UpdateAttackType then returns
    // to the unarmed values.
    w->GetTransform()->SetParent(GetTransform(), true);
    w->OnDrop(*this);
    weapon_ = nullptr;
    UpdateAttackType();
}

void CharacterBase::UpdateAttackType() {
    float type = 0.f;
    // Spreads the weapon types evenly over 0 to 1: with five types, the one at index 2 gives 2 / 4
    // = 0.5. The cast to float keeps this from being an integer division. Empty hands give 0, the
    // same as index 0.
    if (Weapon* w = weapon_.Get()) type = static_cast<float>(static_cast<int>(w->type)) / (WEAPON_TYPE_COUNT - 1);
    if (Animator* animator = animator_.Get()) animator->SetFloat(ATTACK_TYPE_ID, type);
    // The sensor's sphere follows the current reach, so OnTriggerEnter fires at about the distance
    // CheckAttack searches.
    if (attackSensor_ && attackCollider_) attackCollider_->SetRadius(AttackRange());
}

// ---------------------------------------------------------------------------------------------
// Puppet notifications

void CharacterBase::OnMuscleCollision(const MuscleCollision& collision) {
    // Here this fighter is the one touched: the weapon is handed the fighter whose muscle it met,
    // not its holder. Contacts with untagged objects end at the tag check.
    const Collision* contact = collision.collision;
    if (!contact || !contact->gameObject || !contact->gameObject->CompareTag(Weapon::TAG)) return;
    // Melee weapons take their contact through this hook; other kinds leave it empty.
    if (Weapon* w = contact->gameObject->GetComponent<Weapon>()) w->OnMeleeContact(*this, collision);
}

// Fades out the attack layer so that a falling fighter shows no punches; OnRegainBalance sets it
// back to full. The layer count is checked because an animator may have only the base layer.
void CharacterBase::OnLoseBalance() {
    PlaySound(SFXConst::HURT());
    if (Animator* animator = animator_.Get())
        if (animator->LayerCount() > ATTACK_LAYER) animator->SetLayerWeight(ATTACK_LAYER, 0.f);
}

void CharacterBase::OnRegainBalance() {
    if (Animator* animator = animator_.Get())
        if (animator->LayerCount() > ATTACK_LAYER) animator->SetLayerWeight(ATTACK_LAYER, 1.f);
}
