#include "match/FallGuard.h"

#include "fighters/CharacterBase.h"
#include "fighters/CustomCharacter.h"
#include "match/Level.h"
#include "platform/ragdoll/Ragdoll.h"

#include <algorithm>

using namespace platform;

float FallGuard::KillHeight() const {
    Level* level = GetComponent<Level>();
    const float floor = level ? level->FloorWorldHeight() : GetTransform()->Position().y;
    return floor - safeDepthUnits;
}

bool FallGuard::HasFallen(const CharacterBase& fighter) const {
    const float limit = KillHeight();
    if (CustomCharacter* body = fighter.Character())
        if (body->GetTransform()->Position().y < limit) return true;
    if (RagdollController* ragdoll = fighter.Ragdoll()) {
        const int hips = ragdoll->GetMuscleIndex(HumanoidBone::Hips);
        if (hips >= 0 && hips < ragdoll->MuscleCount())
            if (Transform* t = ragdoll->Muscles()[static_cast<size_t>(hips)].GetTransform())
                if (t->Position().y < limit) return true;
    }
    return false;
}

int FallGuard::Check() {
    int killed = 0;
    for (CharacterBase* fighter : GetGameObject()->GetComponentsInChildren<CharacterBase>()) {
        if (std::find(killed_.begin(), killed_.end(), fighter) != killed_.end()) continue;
        if (!HasFallen(*fighter)) continue;
        killed_.emplace_back(fighter);
        ++killed;
        Log::Info("MATCH: " + fighter->GetGameObject()->Name() + " fell off the arena");
        if (fighter->Death()) continue;
        fighter->TakeDamage(LETHAL_DAMAGE, DamageType::Fire);
        // a fighter without a health bar ignores damage: it dies all the same
        if (!fighter->Death() && fighter->CanGetUp()) fighter->Die();
    }
    return killed;
}

void FallGuard::Update() {
    sinceCheck_ += Time::DeltaTime();
    if (sinceCheck_ < checkIntervalSeconds) return;
    sinceCheck_ = 0.f;
    Check();
}
