#pragma once
// UnlockProgressOutfit: the unlock bar of the outfit catalogue. An outfit takes 0.35 of the bar
// per showing while the player has not yet been offered an arena, 0.25 afterwards.

#include "items/UnlockProgressBase.h"

class UnlockProgressOutfit : public UnlockProgressBase {
    PLATFORM_COMPONENT(UnlockProgressOutfit)

    /// The fill per showing before the first arena offer.
    static constexpr float EARLY_STEP = 0.35f;
    /// The fill per showing afterwards.
    static constexpr float LATER_STEP = 0.25f;

    std::string GetItemInProgress() override;
    std::optional<std::filesystem::path> GetPreview(const std::string& itemName) override;
    float UnlockProgress() override;
    void SetUnlockProgress(float value) override;
    /// EARLY_STEP while the arena track's unlock index is under 1, else LATER_STEP.
    float StepPercent() override;
};
