#include "platform/ragdoll/PuppetBehaviour.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace platform {

RagdollController* PuppetBehaviour::Ragdoll() const {
    // the controller found on this object is kept while it lives there (a copy finds its own)
    RagdollController* ragdoll = ragdoll_.Get();
    if (!ragdoll || ragdoll->GetGameObject() != GetGameObject()) {
        ragdoll = GetComponent<RagdollController>();
        ragdoll_ = ragdoll;
    }
    return ragdoll;
}

bool PuppetBehaviour::IsDead() const {
    RagdollController* ragdoll = Ragdoll();
    return dead_ || (ragdoll && ragdoll->State() == RagdollState::Dead);
}

void PuppetBehaviour::Hit(int muscleIndex, float unpinAmount, const Vector3& force, const Vector3& position) {
    RagdollController* ragdoll = Ragdoll();
    if (!ragdoll || muscleIndex < 0 || muscleIndex >= ragdoll->MuscleCount()) {
        Log::Warning("RAGDOLL: hit on muscle " + std::to_string(muscleIndex) +
                     " that this puppet does not have");
        return;
    }
    Muscle& hit = ragdoll->Muscles()[muscleIndex];
    if (hit.removed) return;
    auto finite = [](const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(force) || !finite(position) || !std::isfinite(unpinAmount)) {
        Log::Warning("RAGDOLL: hit on muscle " + std::to_string(muscleIndex) + " with a non-finite value; ignored");
        return;
    }
    if (state_ != PuppetState::Unpinned && unpinAmount > 0) {
        // unpin the struck muscle fully by the amount, its neighbours by the falloff per joint
        float resistance = std::max(settings_.collisionResistance, 1e-3f);
        if (state_ == PuppetState::GetUp) resistance *= settings_.getUpResistanceScale;
        float amount = unpinAmount / resistance;
        // a blow on the head or trunk travels down the spine to the hips by the spine's falloff:
        // a full punch on the head unpins the hips too, so the fighter cannot stand it
        std::vector<bool> carries(ragdoll->MuscleCount(), false);
        if (hit.group == MuscleGroup::Head || hit.group == MuscleGroup::Spine)
            for (int i = hit.parentIndex; i >= 0; i = ragdoll->Muscles()[i].parentIndex)
                carries[i] = true;
        for (int i = 0; i < ragdoll->MuscleCount(); ++i) {
            int distance = ragdoll->HierarchyDistance(muscleIndex, i);
            float falloff = carries[i] ? settings_.spineUnpinFalloff : settings_.unpinFalloff;
            float loss = amount * std::pow(falloff, static_cast<float>(distance));
            MuscleProps& props = ragdoll->Muscles()[i].props;
            props.pinWeight = Mathf::Clamp01(props.pinWeight - loss);
            props.muscleWeight =
                Mathf::Clamp01(props.muscleWeight - 0.5f * loss); // joints soften half as much
        }
    }
    Vector3 push = force;
    if (Rigidbody* body = hit.rigidbody.Get()) {
        // an absurd blow throws the body hard, not out of the world: cap the speed it gives
        float dt = Time::FixedDeltaTime() > 0 ? Time::FixedDeltaTime() : 0.02f;
        float gain = glm::length(force) * dt / std::max(body->Mass(), 1e-3f);
        if (gain > settings_.maxHitSpeedChange && settings_.maxHitSpeedChange > 0) {
            push = force * (settings_.maxHitSpeedChange / gain);
            Log::Warning("RAGDOLL: a hit of " + std::to_string(glm::length(force)) + " N on muscle " +
                         std::to_string(muscleIndex) + " is scaled down to " + std::to_string(glm::length(push)) +
                         " N");
        }
        body->AddForceAtPosition(push, position, ForceMode::Force);
    }
    onMuscleHit.Invoke(muscleIndex, unpinAmount, push, position);
}

void PuppetBehaviour::Hit(HumanoidBone bone, float unpinAmount, const Vector3& force,
                          const Vector3& position) {
    RagdollController* ragdoll = Ragdoll();
    int index = ragdoll ? ragdoll->GetMuscleIndex(bone) : -1;
    if (index < 0) {
        Log::Warning("RAGDOLL: hit on bone " + std::string(HumanoidBones::NAMES[static_cast<int>(bone)]) +
                     " that has no muscle");
        return;
    }
    Hit(index, unpinAmount, force, position);
}

void PuppetBehaviour::Unpin() {
    if (state_ == PuppetState::Unpinned) return;
    LoseBalance();
}

void PuppetBehaviour::Kill() {
    dead_ = true;
    canGetUp_ = false;
    if (RagdollController* ragdoll = Ragdoll()) ragdoll->SetState(RagdollState::Dead);
    Unpin();
}

void PuppetBehaviour::SetAllWeights(RagdollController& ragdoll, float pin, float muscle) {
    for (Muscle& m : ragdoll.Muscles()) {
        m.props.pinWeight = pin;
        m.props.muscleWeight = muscle;
    }
}

void PuppetBehaviour::LoseBalance() {
    state_ = PuppetState::Unpinned;
    stillSeconds_ = 0.f;
    limpSeconds_ = 0.f;
    if (RagdollController* ragdoll = Ragdoll()) {
        SetAllWeights(*ragdoll, 0.f, IsDead() ? 0.f : settings_.limpMuscleWeight);
        if (settings_.internalCollisionsWhenUnpinned) ragdoll->SetInternalCollisions(true);
    }
    onBalanceLost.Invoke();
}

void PuppetBehaviour::StartGetUp(RagdollController& ragdoll) {
    int hipsIndex = ragdoll.GetMuscleIndex(HumanoidBone::Hips);
    Rigidbody* hips = hipsIndex >= 0 ? ragdoll.Muscles()[hipsIndex].rigidbody.Get() : nullptr;
    if (!hips) return;
    Quaternion hipsRotation = hips->Rotation();
    // face down when the hips' front (+Z) points at the floor
    bool prone = (hipsRotation * Axis::forward).y < 0;
    if (settings_.moveTargetOnGetUp)
        if (Transform* root = ragdoll.TargetRoot()) {
            // stand up where the body lies, facing the way the head lies (front) or the feet (back)
            Vector3 hipsPosition = hips->Position();
            Vector3 spine = hipsRotation * Axis::up;
            Vector3 facing = Vec::ProjectOnPlane(prone ? spine : -spine, Axis::up);
            Vector3 at = root->Position();
            root->SetPosition({hipsPosition.x, at.y, hipsPosition.z});
            if (glm::length(facing) > 0.1f)
                root->SetRotation(Quat::LookRotation(Vec::Normalized(facing), Axis::up));
        }
    ragdoll.BlendFromCurrentPose(settings_.getUpSeconds);
    ragdoll.SetInternalCollisions(false);
    state_ = PuppetState::GetUp;
    getUpSeconds_ = 0.f;
    SetAllWeights(ragdoll, 0.f, settings_.limpMuscleWeight);
    if (prone)
        onGetUpProne.Invoke();
    else
        onGetUpSupine.Invoke();
}

void PuppetBehaviour::FixedUpdate() {
    RagdollController* ragdoll = Ragdoll();
    if (!ragdoll || !ragdoll->IsBuilt()) return;
    float dt = Time::FixedDeltaTime();
    int hipsIndex = ragdoll->GetMuscleIndex(HumanoidBone::Hips);
    Rigidbody* hips = hipsIndex >= 0 ? ragdoll->Muscles()[hipsIndex].rigidbody.Get() : nullptr;
    if (!hips) return;
    float stray = glm::length(hips->Position() - ragdoll->TargetPosition(hipsIndex));

    switch (state_) {
    case PuppetState::Puppet: {
        // pins and muscles come back at the regain speed
        float regain = settings_.regainPinSpeed * dt;
        for (Muscle& m : ragdoll->Muscles()) {
            m.props.pinWeight = Mathf::MoveTowards(m.props.pinWeight, 1.f, regain);
            m.props.muscleWeight = Mathf::MoveTowards(m.props.muscleWeight, 1.f, regain);
        }
        // hips that a hit left weakly pinned hold the body only over a shorter reach: the
        // knock-out distance shrinks with their pin weight
        float hipsPin = ragdoll->Muscles()[hipsIndex].props.pinWeight;
        if (stray > settings_.knockOutDistance * hipsPin) LoseBalance();
        break;
    }
    case PuppetState::Unpinned:
        if (IsDead() || !canGetUp_) break;
        if (glm::length(hips->Velocity()) < settings_.maxGetUpVelocity)
            stillSeconds_ += dt;
        else
            stillSeconds_ = 0.f;
        limpSeconds_ += dt;
        if (stillSeconds_ >= settings_.getUpDelaySeconds) {
            StartGetUp(*ragdoll);
        } else if (settings_.stuckSeconds > 0 && limpSeconds_ >= settings_.stuckSeconds) {
            // wedged or jittering, it never lies still: get up from where it is all the same
            Log::Warning("RAGDOLL: limp for " + std::to_string(limpSeconds_) +
                         " s without lying still; getting up anyway");
            onStuck.Invoke();
            StartGetUp(*ragdoll);
        }
        break;
    case PuppetState::GetUp: {
        getUpSeconds_ += dt;
        // pins ramp up with the blend, so the body is lifted along the blended pose
        float ramp = Mathf::Clamp01(getUpSeconds_ / std::max(settings_.getUpSeconds, dt));
        // a hit while getting up sets a muscle back; it climbs again at the ramp's pace
        float climb = dt / std::max(settings_.getUpSeconds, dt);
        for (Muscle& m : ragdoll->Muscles()) {
            m.props.pinWeight = std::min(ramp, m.props.pinWeight + climb);
            m.props.muscleWeight =
                std::min(std::max(ramp, settings_.limpMuscleWeight), m.props.muscleWeight + climb);
        }
        bool blended = ragdoll->TargetBlend() >= 1.f;
        if (blended && stray <= settings_.knockOutDistance) {
            state_ = PuppetState::Puppet;
            onBalanceRegained.Invoke();
        } else if (getUpSeconds_ > settings_.getUpSeconds + settings_.getUpTimeoutSeconds) {
            LoseBalance(); // it never came within reach: fall again and retry
        }
        break;
    }
    }
}

} // namespace platform
