// The screens after a match: the win pay-out and panels, the unlock bars of a win, where the
// continue control leads, and the two reward screens with their claims, skips and adverts.

#include "core/Profile.h"
#include "items/ArenaItem.h"
#include "items/OutfitItem.h"
#include "tests/ui/ScreenTestWorld.h"
#include "ui/RewardArena.h"
#include "ui/RewardSkin.h"

using namespace platform;

namespace {

using Action = SceneMaster::SceneActionType;

// Exercises the screens that follow a match and compares their effect on the profile, the outfit
// and arena items and the queue of scene requests. Open loads a screen over the running world and
// steps one frame, so whatever a screen does on creation is already visible when it returns.
// Button presses only queue requests, which stay readable through Queued until a later frame
// carries them out. The fake SDK likewise holds a video until the test ends it by its index, which
// lets a test place that ending before or after a screen has closed.
class ResultScreens : public ScreenTestWorld {};

TEST_F(ResultScreens, AWinPaysOneLevelAndAHundredCoinsEachTimeTheScreenIsCreated) {
    Gameplay::SetWin(true);
    Profile* profile = Profile::Instance();
    const int level = profile->Level(), coins = profile->Coins();
    Open(SceneID::Result);
    auto* result = FindObjectOfType<Result>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->winGroup->ActiveSelf());
    EXPECT_FALSE(result->loseGroup->ActiveSelf());
    EXPECT_EQ(profile->Level(), level + 1);
    EXPECT_EQ(profile->Coins(), coins + 100);
    // Three seconds take in the bar animation as well, so a pay-out repeated per frame or made
    // when a bar ends would show here.
    RunFor(3.f);
    EXPECT_EQ(profile->Level(), level + 1) << "paid once per screen";
    EXPECT_EQ(profile->Coins(), coins + 100);
    // Open is additive and the first screen was not unloaded by the test, so exactly +2 and +200
    // against the starting values also shows that the older screen adds nothing.
    Open(SceneID::Result);
    EXPECT_EQ(profile->Level(), level + 2);
    EXPECT_EQ(profile->Coins(), coins + 200);
}

TEST_F(ResultScreens, ALossPaysNothingAndMovesNeitherBar) {
    Gameplay::SetWin(false);
    Profile* profile = Profile::Instance();
    const int level = profile->Level(), coins = profile->Coins();
    Open(SceneID::Result);
    auto* result = FindObjectOfType<Result>();
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->winGroup->ActiveSelf());
    EXPECT_TRUE(result->loseGroup->ActiveSelf());
    // A win opens its reward between 1.5 and 2.5 seconds after the screen, so waiting 3 seconds
    // makes the empty queue below also rule out a late request.
    RunFor(3.f);
    EXPECT_EQ(profile->Level(), level);
    EXPECT_EQ(profile->Coins(), coins);
    EXPECT_FLOAT_EQ(OutfitItem::Instance()->UnlockProgress(), 0.f);
    EXPECT_FLOAT_EQ(ArenaItem::Instance()->UnlockProgress(), 0.f);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(ResultScreens, AWinMovesBothBarsAndTheFullArenaBarOpensTheArenaReward) {
    Gameplay::SetWin(true);
    Open(SceneID::Result);
    // Read after a single frame: the new progress is stored at once, not when the animated bar
    // arrives. From 0, one win brings the outfit bar to 0.35 and the arena bar to 1, so only the
    // arena bar is full.
    EXPECT_FLOAT_EQ(OutfitItem::Instance()->UnlockProgress(), 0.35f);
    EXPECT_FLOAT_EQ(ArenaItem::Instance()->UnlockProgress(), 1.f);
    RunFor(1.5f);
    EXPECT_EQ(SceneManager::GetSceneByName("RewardArena"), nullptr) << "not before the fill ends";
    // Together the two waits bracket the opening: not yet at 1.5 seconds, but there by 2.5.
    RunFor(1.f);
    EXPECT_NE(SceneManager::GetSceneByName("RewardArena"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("RewardSkin"), nullptr);
}

TEST_F(ResultScreens, ContinueLeadsToTheNextMatchOrHomeAfterAnOutfitWasWon) {
    struct Case {
        const char* suggested;
        Action first;
        SceneID next;
    };
    for (const Case& c : {Case{"", Action::Reload, SceneID::Gameplay}, Case{"outfit-knight", Action::Open, SceneID::Home}}) {
        OutfitItem::SetSuggestItem(c.suggested);
        // A loss moves no bar and queues nothing by itself, so the requests counted below come
        // from the continue button alone.
        Gameplay::SetWin(false);
        Open(SceneID::Result);
        auto* result = FindObjectOfType<Result>();
        ASSERT_NE(result, nullptr);
        result->continueButton->Press();
        result->continueButton->Press(); // a second tap queues nothing more
        auto queued = Queued();
        ASSERT_EQ(queued.size(), 2u) << c.suggested;
        // The order counts as well as the content: the request for the next scene comes first, the
        // close of this screen second.
        EXPECT_EQ(queued[0], std::make_pair(c.first, c.next)) << c.suggested;
        EXPECT_EQ(queued[1], std::make_pair(Action::Close, SceneID::Result)) << c.suggested;
        // Dropping the requests keeps the next scene from really loading. The screen is unloaded
        // directly instead, and the two steps let that finish, so the next round's lookup cannot
        // find the old Result.
        SceneMaster::Instance()->sceneActions.clear();
        SceneManager::UnloadSceneAsync(SceneManager::GetSceneByName("Result"));
        Step(2);
    }
}

TEST_F(ResultScreens, SkippingTheArenaRewardLeavesItUnownedButNextToPlay) {
    ArenaItem* arenas = ArenaItem::Instance();
    // Both values are read before opening because the screen uses up the offer as it appears: the
    // index has moved on by one before any button is pressed.
    const std::string offered = arenas->GetItemInProgress();
    const float index = arenas->UnlockIndex();
    Open(SceneID::RewardArena);
    auto* screen = FindObjectOfType<RewardArena>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->arenaInProgress, offered);
    EXPECT_EQ(ArenaItem::NewestItem(), offered);
    EXPECT_FLOAT_EQ(arenas->UnlockIndex(), index + 1);
    screen->skipButton->Press();
    EXPECT_FALSE(arenas->Owned(offered));
    EXPECT_EQ(ArenaItem::NewestItem(), offered);
    EXPECT_EQ(Queued(), (std::vector{std::make_pair(Action::Close, SceneID::RewardArena)}));
}

TEST_F(ResultScreens, ClaimingTheArenaUnlocksItWithoutEquippingIt) {
    ArenaItem* arenas = ArenaItem::Instance();
    const std::string before = arenas->Current();
    Open(SceneID::RewardArena);
    auto* screen = FindObjectOfType<RewardArena>();
    ASSERT_NE(screen, nullptr);
    screen->claimButton->Press();
    screen->claimButton->Press();
    // Owned without any video being ended, unlike the outfit reward, where the claim waits for the
    // advert.
    EXPECT_TRUE(arenas->Owned(screen->arenaInProgress));
    EXPECT_TRUE(arenas->IsNew(screen->arenaInProgress));
    EXPECT_EQ(arenas->Current(), before);
    EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(ResultScreens, ASkippedOutfitIsOfferedAgainWhenTheIndexLandsOnIt) {
    OutfitItem* outfits = OutfitItem::Instance();
    const std::vector<std::string> list = outfits->Define()->list;
    // These preconditions make the offer predictable: the first outfit is owned, so the search has
    // to arrive at list[1], and a third entry leaves room for a wrong answer.
    ASSERT_GE(list.size(), 3u);
    ASSERT_TRUE(outfits->Owned(list[0]));
    Open(SceneID::RewardSkin);
    auto* screen = FindObjectOfType<RewardSkin>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->skinInProgress, list[1]);
    EXPECT_NE(screen->skinWraper->ChildCount(), 0) << "the offered outfit's model stands on the screen";
    screen->skipButton->Press();
    EXPECT_FALSE(outfits->Owned(list[1]));
    // Index 1 still points at list[1], and since skipping left that outfit unowned, it is the item
    // in progress once more.
    EXPECT_FLOAT_EQ(outfits->UnlockIndex(), 1.f);
    EXPECT_EQ(outfits->GetItemInProgress(), list[1]);
}

TEST_F(ResultScreens, APaidOutfitIsOwnedEquippedSuggestedAndPaidOnce) {
    OutfitItem* outfits = OutfitItem::Instance();
    Open(SceneID::RewardSkin);
    auto* screen = FindObjectOfType<RewardSkin>();
    ASSERT_NE(screen, nullptr);
    const std::string offered = screen->skinInProgress;
    screen->claimButton->Press();
    screen->claimButton->Press(); // while the video plays
    ASSERT_EQ(sdk->videos.size(), 1u);
    EXPECT_FALSE(outfits->Owned(offered)) << "nothing before the video has played";
    sdk->Succeed(0);
    // The same video reports success twice; the single close request below shows that the second
    // report is ignored.
    sdk->Succeed(0);
    EXPECT_TRUE(outfits->Owned(offered));
    EXPECT_EQ(outfits->Current(), offered);
    EXPECT_FALSE(outfits->IsNew(offered));
    EXPECT_EQ(OutfitItem::SuggestItem(), offered);
    EXPECT_EQ(Queued(), (std::vector{std::make_pair(Action::Close, SceneID::RewardSkin)}));
}

TEST_F(ResultScreens, AFailedVideoLeavesTheOutfitRewardOpenWithNothingChanged) {
    OutfitItem* outfits = OutfitItem::Instance();
    const std::string current = outfits->Current();
    Open(SceneID::RewardSkin);
    auto* screen = FindObjectOfType<RewardSkin>();
    ASSERT_NE(screen, nullptr);
    screen->OnClaimClick();
    sdk->Fail(0);
    EXPECT_FALSE(outfits->Owned(screen->skinInProgress));
    EXPECT_EQ(outfits->Current(), current);
    EXPECT_TRUE(OutfitItem::SuggestItem().empty());
    EXPECT_FALSE(screen->Closed());
    EXPECT_TRUE(Queued().empty());
    // A failure has to release the guard that ignores repeated claims during a video, or this
    // second claim would request nothing.
    screen->OnClaimClick();
    EXPECT_EQ(sdk->videos.size(), 2u) << "the player may try again";
}

TEST_F(ResultScreens, AVideoEndingAfterTheScreenClosedPaysNothing) {
    OutfitItem* outfits = OutfitItem::Instance();
    Open(SceneID::RewardSkin);
    auto* screen = FindObjectOfType<RewardSkin>();
    ASSERT_NE(screen, nullptr);
    // Copied out because the last checks run after the screen, and its skinInProgress with it, has
    // been unloaded.
    const std::string offered = screen->skinInProgress;
    screen->OnClaimClick();
    screen->skipButton->Press();
    // No frame has run since the skip, so the screen object still exists and must refuse the
    // reward because it is closed.
    sdk->Succeed(0); // closed: nothing
    EXPECT_FALSE(outfits->Owned(offered));
    Step(3); // the close is carried out and the screen is gone
    EXPECT_EQ(SceneManager::GetSceneByName("RewardSkin"), nullptr);
    // Now the callbacks arrive with their screen gone, so neither ending may depend on it or
    // change the outfits.
    sdk->Succeed(0);
    sdk->Fail(0);
    EXPECT_FALSE(outfits->Owned(offered));
    EXPECT_TRUE(OutfitItem::SuggestItem().empty());
}

TEST_F(ResultScreens, WithEveryOutfitOwnedTheOutfitRewardClosesAtOnce) {
    OutfitItem* outfits = OutfitItem::Instance();
    for (const std::string& id : outfits->Define()->list) outfits->Unlock(id, false);
    // Taken after the unlocks, so the comparison covers only what opening the screen does. With
    // nothing left to offer, the index must not advance.
    const float index = outfits->UnlockIndex();
    Open(SceneID::RewardSkin);
    auto* screen = FindObjectOfType<RewardSkin>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->Closed());
    EXPECT_FLOAT_EQ(outfits->UnlockIndex(), index);
}

} // namespace
