/*
 * Connects the unlock bar to the outfit catalogue, with the same fallbacks as the arena bar when
 * no instance exists. Only the step size looks at the arena catalogue.
 */
#include "items/UnlockProgressOutfit.h"

#include "items/ArenaItem.h"
#include "items/OutfitItem.h"

std::string UnlockProgressOutfit::GetItemInProgress() {
    OutfitItem* outfits = OutfitItem::Instance();
    return outfits ? outfits->GetItemInProgress() : std::string();
}

std::optional<std::filesystem::path> UnlockProgressOutfit::GetPreview(const std::string& itemName) {
    OutfitItem* outfits = OutfitItem::Instance();
    return outfits ? outfits->GetPreview(itemName) : std::nullopt;
}

float UnlockProgressOutfit::UnlockProgress() {
    OutfitItem* outfits = OutfitItem::Instance();
    return outfits ? outfits->UnlockProgress() : 0.f;
}

void UnlockProgressOutfit::SetUnlockProgress(float value) {
    if (OutfitItem* outfits = OutfitItem::Instance()) outfits->SetUnlockProgress(value);
}

float UnlockProgressOutfit::StepPercent() {
    // the arena track's index, not the outfit track's: outfits come slower once arenas are offered
    ArenaItem* arenas = ArenaItem::Instance();
    const float arenaIndex = arenas ? arenas->UnlockIndex() : 0.f;
    // From empty, the early step fills the bar in three showings (3 × 0.35 is 1.05, cut to 1) and
    // the later one in four. A missing arena catalogue counts as index 0, hence the early step.
    return arenaIndex < 1.f ? EARLY_STEP : LATER_STEP;
}
