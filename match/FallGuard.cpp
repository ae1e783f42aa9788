#include "match/FallGuard.h"

#include "fighters/CharacterBase.h"
#include "fighters/CustomCharacter.h"
#include "match/Level.h"
#include "platform/ragdoll/Ragdoll.h"

#include <algorithm>

using namespace platform;

namespace {

// The fighters under an object, in hierarchy order, skipping inactive objects. A fighter is the
// root of its own hierarchy (limbs, meshes, name tag): the walk does not go down into one, which
// keeps a look at a level of a few fighters to a few dozen objects instead of every limb and mesh.
void CollectFighters(const GameObject& object, std::vector<CharacterBase*>& out) {
    if (!object.ActiveSelf()) return;
    const size_t before = out.size();
    for (CharacterBase* fighter : object.GetComponents<CharacterBase>()) out.push_back(fighter);
    if (out.size() != before) return;
    for (const auto& child : object.Children()) CollectFighters(*child, out);
}

} // namespace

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
    std::vector<CharacterBase*> fighters;
    if (GetGameObject()->ActiveInHierarchy()) CollectFighters(*GetGameObject(), fighters);
    for (CharacterBase* fighter : fighters) {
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
