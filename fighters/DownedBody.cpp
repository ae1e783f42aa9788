#include "fighters/DownedBody.h"

#include "fighters/CharacterBase.h"
#include "fighters/CustomCharacter.h"
#include "platform/ragdoll/Ragdoll.h"

using namespace platform;

void DownedBody::Start() {
    CharacterBase* fighter = GetComponent<CharacterBase>();
    PuppetBehaviour* puppet = fighter ? fighter->Behaviour() : nullptr;
    RagdollController* ragdoll = fighter ? fighter->Ragdoll() : nullptr;
    if (!puppet || !ragdoll || !ragdoll->TargetRoot()) {
        Log::Warning("FIGHTER: DownedBody on '" + GetGameObject()->Name() + "' finds no fighter with a ragdoll");
        return;
    }
    fighter_ = fighter;
    skeletonLocalPosition_ = ragdoll->TargetRoot()->LocalPosition();
    skeletonLocalRotation_ = ragdoll->TargetRoot()->LocalRotation();
    Handle<DownedBody> self(this);
    lostId_ = puppet->onBalanceLost.AddListener([self] {
        if (self) self->OnLost();
    });
    proneId_ = puppet->onGetUpProne.AddListener([self] {
        if (self) self->OnGetUp(true);
    });
    supineId_ = puppet->onGetUpSupine.AddListener([self] {
        if (self) self->OnGetUp(false);
    });
    regainedId_ = puppet->onBalanceRegained.AddListener([self] {
        if (self) self->OnRegained();
    });
}

void DownedBody::OnDestroy() {
    CharacterBase* fighter = fighter_.Get();
    PuppetBehaviour* puppet = fighter ? fighter->Behaviour() : nullptr;
    if (!puppet) return;
    puppet->onBalanceLost.RemoveListener(lostId_);
    puppet->onGetUpProne.RemoveListener(proneId_);
    puppet->onGetUpSupine.RemoveListener(supineId_);
    puppet->onBalanceRegained.RemoveListener(regainedId_);
}

void DownedBody::OnLost() {
    down_ = true;
    CharacterBase* fighter = fighter_.Get();
    CustomCharacter* body = fighter ? fighter->Character() : nullptr;
    if (!body || body->IsDisabled()) return;
    // the body holds still until the fighter stands again
    body->SetMovementDirection(Vector3(0.f));
    body->SetVelocity(Vector3(0.f));
    body->SetMovementMode(MovementMode::None);
    frozen_ = true;
}

void DownedBody::OnRegained() {
    down_ = false;
    CharacterBase* fighter = fighter_.Get();
    CustomCharacter* body = fighter ? fighter->Character() : nullptr;
    // walks again unless the match ended meanwhile (which stops every body for good)
    if (frozen_ && body && body->IsDisabled() && fighter->Active()) body->SetMovementMode(MovementMode::Walking);
    frozen_ = false;
}

void DownedBody::OnGetUp(bool prone) {
    CharacterBase* fighter = fighter_.Get();
    CustomCharacter* body = fighter ? fighter->Character() : nullptr;
    RagdollController* ragdoll = fighter ? fighter->Ragdoll() : nullptr;
    Transform* skeleton = ragdoll ? ragdoll->TargetRoot() : nullptr;
    const Muscle* hips = ragdoll ? ragdoll->GetMuscle(ragdoll->GetMuscleIndex(HumanoidBone::Hips)) : nullptr;
    if (!body || !skeleton || !hips || !hips->rigidbody) return;
    // Where the ragdoll lies: its hips on the floor. Which way it will stand: toward the head
    // when lying on the front, toward the feet when lying on the back.
    Vector3 at = hips->rigidbody->Position();
    Vector3 spine = hips->rigidbody->Rotation() * Axis::up;
    Vector3 facing = Vec::ProjectOnPlane(prone ? spine : -spine, Axis::up);
    Vector3 bodyAt = body->Position();
    body->SetPosition({at.x, bodyAt.y, at.z});
    if (Vec::Magnitude(facing) > 0.1f) body->GetTransform()->SetRotation(Quat::LookRotation(Vec::Normalized(facing)));
    body->SetMovementDirection(Vector3(0.f));
    // the skeleton goes back under its body, wherever the puppet may have put it
    skeleton->SetLocalPosition(skeletonLocalPosition_);
    skeleton->SetLocalRotation(skeletonLocalRotation_);
}

void DownedBody::LateUpdate() {
    if (!down_) return;
    CharacterBase* fighter = fighter_.Get();
    // no walk is left over for when the fighter stands again
    if (CustomCharacter* body = fighter ? fighter->Character() : nullptr) body->SetMovementDirection(Vector3(0.f));
}
