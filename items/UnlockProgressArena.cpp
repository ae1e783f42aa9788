/*
 * Connects the unlock bar to the arena catalogue, looking the instance up again on each call.
 * Without one, the empty item name makes the base's Show stop before it moves the track.
 */
#include "items/UnlockProgressArena.h"

#include "items/ArenaItem.h"

std::string UnlockProgressArena::GetItemInProgress() {
    ArenaItem* arenas = ArenaItem::Instance();
    return arenas ? arenas->GetItemInProgress() : std::string();
}

std::optional<std::filesystem::path> UnlockProgressArena::GetPreview(const std::string& itemName) {
    ArenaItem* arenas = ArenaItem::Instance();
    return arenas ? arenas->GetPreview(itemName) : std::nullopt;
}

float UnlockProgressArena::UnlockProgress() {
    ArenaItem* arenas = ArenaItem::Instance();
    return arenas ? arenas->UnlockProgress() : 0.f;
}

void UnlockProgressArena::SetUnlockProgress(float value) {
    if (ArenaItem* arenas = ArenaItem::Instance()) arenas->SetUnlockProgress(value);
}

float UnlockProgressArena::StepPercent() {
    ArenaItem* arenas = ArenaItem::Instance();
    const float index = arenas ? arenas->UnlockIndex() : 0.f;
    // Indexes 0 to 3 fill the bar at once; from 4 on an empty bar takes two or three showings,
    // since 3 × 0.35 is 1.05.
    if (index < static_cast<float>(QUICK_OFFERS)) return 1.f;
    return platform::Random::Range(MIN_STEP, MAX_STEP);
}
