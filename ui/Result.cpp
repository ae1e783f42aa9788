/*
 * Runs the screen after a match. Start binds the controls, shows the panel for Gameplay::Win and
 * pays a win into the profile; the unlock bars call back to open the reward screens. Close picks
 * the next scene by whether an outfit is suggested, which RewardSkin sets when it grants one.
 */
#include "ui/Result.h"

#include "core/Profile.h"
#include "core/SceneID.h"
#include "core/SceneMaster.h"
#include "items/OutfitItem.h"
#include "items/UnlockProgressBase.h"
#include "match/Gameplay.h"

using namespace platform;

void Result::Start() {
    // the bars' reach events are wired before a panel is shown: showing a bar moves its track
    Handle<Result> self(this);
    if (Button* button = continueButton.Get())
        continueListener_ = button->OnClick().AddListener([self] {
            if (Result* result = self.Get()) result->Close();
        });
    if (UnlockProgressBase* bar = outfitProgress.Get())
        outfitListener_ = bar->onReach.AddListener([self] {
            if (Result* result = self.Get()) result->OnNewOutfit();
        });
    if (UnlockProgressBase* bar = arenaProgress.Get())
        arenaListener_ = bar->onReach.AddListener([self] {
            if (Result* result = self.Get()) result->OnNewArena();
        });

    won_ = Gameplay::Win();
    if (GameObject* win = winGroup.Get()) win->SetActive(won_);
    if (GameObject* lose = loseGroup.Get()) lose->SetActive(!won_);
    if (won_ && !paid_) {
        // Set before the profile is touched, so a second Start pays nothing more. A win at level 4
        // with 250 coins leaves level 5 and 350 coins.
        paid_ = true;
        if (Profile* profile = Profile::Instance()) {
            profile->SetLevel(profile->Level() + WIN_LEVELS);
            profile->SetCoins(profile->Coins() + WIN_COINS);
        }
    }
}

void Result::OnDestroy() {
    if (Button* button = continueButton.Get()) button->OnClick().RemoveListener(continueListener_);
    if (UnlockProgressBase* bar = outfitProgress.Get()) bar->onReach.RemoveListener(outfitListener_);
    if (UnlockProgressBase* bar = arenaProgress.Get()) bar->onReach.RemoveListener(arenaListener_);
}

void Result::OnNewOutfit() {
    if (SceneMaster* master = SceneMaster::Instance()) master->OpenScene(SceneID::RewardSkin);
}

void Result::OnNewArena() {
    if (SceneMaster* master = SceneMaster::Instance()) master->OpenScene(SceneID::RewardArena);
}

void Result::Close() {
    if (closing_) return;
    SceneMaster* master = SceneMaster::Instance();
    if (!master) return;
    // Set after the scene master is found, so a press without one leaves the screen usable and a
    // later press can still close it.
    closing_ = true;
    if (OutfitItem::SuggestItem().empty())
        master->ReloadScene(SceneID::Gameplay);
    else
        master->OpenScene(SceneID::Home);
    master->CloseScene(SceneID::Result);
}
