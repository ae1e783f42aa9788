/*
 * Offers the outfit that the unlock track has reached, in exchange for watching a video. The first
 * OnEnable captures the id, makes the model and moves the track on. A claim asks the advert SDK
 * for a video, whose first callback leads to Grant, which unlocks the outfit, records it as
 * suggested and closes; skipping closes at once.
 */
#include "ui/RewardSkin.h"

#include "core/SceneID.h"
#include "core/SceneMaster.h"
#include "items/OutfitItem.h"
#include "items/OutfitLook.h"
#include "services/SdkManager.h"

using namespace platform;

void RewardSkin::OnEnable() {
    Handle<RewardSkin> self(this);
    if (Button* claim = claimButton.Get())
        claimListener_ = claim->OnClick().AddListener([self] {
            if (RewardSkin* screen = self.Get()) screen->OnClaimClick();
        });
    if (Button* skip = skipButton.Get())
        skipListener_ = skip->OnClick().AddListener([self] {
            if (RewardSkin* screen = self.Get()) screen->OnSkipClick();
        });
    // Re-enabling binds the buttons again but must not repeat the offer, or the track would move
    // on twice.
    if (shown_) return;
    shown_ = true;

    OutfitItem* outfits = OutfitItem::Instance();
    skinInProgress = outfits ? outfits->GetItemInProgress() : std::string();
    if (skinInProgress.empty()) {
        // every outfit owned: there is no model to show
        Log::Warning("RESULT: the outfit reward opened with no outfit in progress; closing it");
        Close();
        return;
    }
    if (makeModel) {
        GameObject* wrapper = skinWraper.Get();
        makeModel(skinInProgress, wrapper ? wrapper->GetTransform() : nullptr);
    }
    if (Text* label = nameLabel.Get()) {
        auto look = OutfitLook::Find(skinInProgress);
        label->SetText(look && !look->displayName.empty() ? look->displayName : skinInProgress);
    }
    // the track moves on when the offer is shown, not when it is claimed
    outfits->CreateNewProgress();
}

void RewardSkin::OnDisable() {
    if (Button* claim = claimButton.Get()) claim->OnClick().RemoveListener(claimListener_);
    if (Button* skip = skipButton.Get()) skip->OnClick().RemoveListener(skipListener_);
}

void RewardSkin::OnClaimClick() {
    if (closed_ || granted_ || videoPending_ || skinInProgress.empty()) return;
    IAdSdk* sdk = SdkManager::Instance().Sdk();
    if (!sdk) {
        Log::Warning("RESULT: no advert SDK yet; the outfit reward's video is not shown");
        return;
    }
    // Raised before PlayVideo so that a callback arriving during the call finds it set. While it
    // is up, further claims are ignored; the second callback lowers it, so the player can try
    // again.
    videoPending_ = true;
    Handle<RewardSkin> self(this);
    sdk->PlayVideo(
        [self] {
            // the screen may be gone (skipped, or the match reloaded) by the time the video ends
            RewardSkin* screen = self.Get();
            if (!screen || !screen->videoPending_) return;
            screen->videoPending_ = false;
            screen->Grant();
        },
        [self] {
            if (RewardSkin* screen = self.Get()) screen->videoPending_ = false;
        });
}

void RewardSkin::Grant() {
    // A skip during the video closes the screen, and a video that ends afterwards then grants
    // nothing.
    if (closed_ || granted_) return;
    granted_ = true;
    if (OutfitItem* outfits = OutfitItem::Instance()) outfits->Unlock(skinInProgress, true);
    // Result::Close reads this suggestion and opens the home screen instead of the next match.
    OutfitItem::SetSuggestItem(skinInProgress);
    Close();
}

void RewardSkin::OnSkipClick() { Close(); }

void RewardSkin::Close() {
    if (closed_) return;
    closed_ = true;
    if (SceneMaster* master = SceneMaster::Instance()) master->CloseScene(SceneID::RewardSkin);
}
