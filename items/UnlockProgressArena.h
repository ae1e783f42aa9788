#pragma once
// UnlockProgressArena: the unlock bar of the arena catalogue. The first four arenas come one per
// showing; later ones take a random 0.35 to 0.5 of the bar per showing.

#include "items/UnlockProgressBase.h"

class UnlockProgressArena : public UnlockProgressBase {
    PLATFORM_COMPONENT(UnlockProgressArena)

    /// Arena offers that fill the whole bar in one showing.
    static constexpr int QUICK_OFFERS = 4;
    /// Smallest random fill per showing after the quick offers.
    static constexpr float MIN_STEP = 0.35f;
    /// Largest random fill per showing after the quick offers.
    static constexpr float MAX_STEP = 0.5f;

    std::string GetItemInProgress() override;
    std::optional<std::filesystem::path> GetPreview(const std::string& itemName) override;
    float UnlockProgress() override;
    void SetUnlockProgress(float value) override;
    /// 1 while the arena track's unlock index is under QUICK_OFFERS, else a random value in
    /// [MIN_STEP, MAX_STEP] drawn at each call.
    float StepPercent() override;
};
