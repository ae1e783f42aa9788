// The unlock bars: one step per showing, saved at once; the fill from the old value to the new
// one with its percentage label; the reach event only from a completed fill or a paid video.

#include "items/ArenaItem.h"
#include "items/OutfitItem.h"
#include "items/UnlockProgressArena.h"
#include "items/UnlockProgressOutfit.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Ui.h"
#include "tests/items/FakeAdSdk.h"
#include "tests/items/ItemsTestFixture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Adds a fake advert SDK and hand-built bars to the scratch catalogues. The reach counter is
// shared by all bars a test makes.
class UnlockProgressTest : public ItemsTest {
protected:
    // The base goes first, as it empties the store and writes the definitions that the bars'
    // catalogues load.
    void SetUp() override {
        ItemsTest::SetUp();
        world->GetSystem<TweenSystem>();
        sdk = FakeAdSdk::Install();
    }
    // SdkManager would keep the fake beyond this test, so it is taken out here and the started
    // flag is cleared with it.
    void TearDown() override {
        SdkManager::Instance().SetSdk(nullptr);
        SdkManager::Instance().SetIsInitialized(false);
        ItemsTest::TearDown();
    }

    // A bar with its slider, label and button, wired while hidden, then shown.
    template <class Bar> Bar* MakeBar(bool show = true) {
        GameObject* root = GameObject::Create("Bar");
        // Hidden before the bar is added, because a showing takes its step at once and needs the
        // slider, label and button in place. SetActive(true) at the end starts that showing.
        root->SetActive(false);
        auto* slider = root->AddChild("Slider")->AddComponent<Slider>();
        auto* label = root->AddChild("Label")->AddComponent<Text>();
        // A marker text: if it is still there later, the bar never wrote to its label.
        label->SetText("as built");
        auto* button = root->AddChild("GetMore")->AddComponent<Button>();
        auto* bar = root->AddComponent<Bar>();
        bar->fillProgress = slider;
        bar->textProgress = label;
        bar->getMoreButton = button;
        bar->onReach.AddListener([this] { ++reaches; });
        if (show) root->SetActive(true);
        return bar;
    }
    // the arena track's restarts, which set the outfit bar's step (the catalogue is loaded first)
    static void SetArenaIndex(int index) {
        ArenaItem* arenas = ArenaItem::Instance();
        // Called for its side effect: the first access loads the record, and data must be filled
        // before the next line writes to it. The index is changed in memory only.
        arenas->UnlockIndex();
        arenas->data->unlockIndex = index;
    }
    static bool ButtonShown(UnlockProgressBase* bar) { return bar->getMoreButton->GetGameObject()->ActiveSelf(); }
    static std::string Label(UnlockProgressBase* bar) { return bar->textProgress->GetText(); }

    // Owned by SdkManager since Install(); this plain pointer is valid until TearDown gives the
    // manager a null SDK.
    FakeAdSdk* sdk = nullptr;
    int reaches = 0;
};

// Ties go to the even neighbour: 12.5 becomes 12 and 62.5 becomes 62, but 37.5 becomes 38. These
// fractions are exact in binary, so they are true ties.
TEST(UnlockProgressText, RoundsToTheNearestPercentWithTiesToEven) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case& c : {Case{0.f, "0%"}, Case{0.125f, "12%"}, Case{0.35f, "35%"}, Case{0.375f, "38%"},
                          Case{0.625f, "62%"}, Case{0.25f, "25%"}, Case{1.f, "100%"}})
        EXPECT_EQ(UnlockProgressBase::PercentText(c.value), c.text) << c.value;
}

// At arena index 0 the step is a whole bar, so one showing goes from 0 to 1. The store is ahead of
// the screen: the track is already full while the label still reads 0%, and the event waits for
// the fill to end.
TEST_F(UnlockProgressTest, AFreshArenaTrackFillsToFullInOneShowingAndFiresOnce) {
    auto* bar = MakeBar<UnlockProgressArena>();
    EXPECT_EQ(bar->itemInProgress, "B"); // A is owned from the first start
    EXPECT_FLOAT_EQ(ArenaItem::Instance()->UnlockProgress(), 1.f) << "saved before the fill runs";
    EXPECT_EQ(Label(bar), "0%");
    EXPECT_FALSE(ButtonShown(bar));
    // At 1.1 seconds the fill is under way and at 2.1 it is over. Changing the bar's delay or
    // duration moves both points.
    RunFor(1.1f); // inside the fill
    EXPECT_GT(bar->fillProgress->Value(), 0.f);
    EXPECT_LT(bar->fillProgress->Value(), 1.f);
    EXPECT_FALSE(ButtonShown(bar));
    EXPECT_EQ(reaches, 0);
    RunFor(1.f);
    EXPECT_EQ(Label(bar), "100%");
    EXPECT_FLOAT_EQ(bar->fillProgress->Value(), 1.f);
    EXPECT_FALSE(ButtonShown(bar));
    EXPECT_EQ(reaches, 1);
    RunFor(2.f);
    EXPECT_EQ(reaches, 1);
}

// 0.85 plus a step of 0.25 would be 1.10; the track is cut to 1, so the label stops at 100%.
TEST_F(UnlockProgressTest, AnAlmostFullOutfitTrackClampsAtFullAndFires) {
    SetArenaIndex(1); // later outfits take 0.25 per showing
    // Set before the bar is built, since showing it adds the step to whatever is stored.
    OutfitItem::Instance()->SetUnlockProgress(0.85f);
    auto* bar = MakeBar<UnlockProgressOutfit>();
    EXPECT_FLOAT_EQ(OutfitItem::Instance()->UnlockProgress(), 1.f);
    EXPECT_EQ(Label(bar), "85%");
    RunFor(2.f);
    EXPECT_EQ(Label(bar), "100%");
    EXPECT_EQ(reaches, 1);
}

// The fill ends at 0.25, short of full, so its end fires nothing and the button stays for the
// player to ask for a video.
TEST_F(UnlockProgressTest, AQuarterStepSavesAtOnceAndKeepsTheButtonWithoutFiring) {
    SetArenaIndex(1);
    auto* bar = MakeBar<UnlockProgressOutfit>();
    EXPECT_FLOAT_EQ(OutfitItem::Instance()->UnlockProgress(), 0.25f);
    EXPECT_TRUE(ButtonShown(bar)) << "visible from the start of the fill";
    RunFor(2.f);
    EXPECT_EQ(Label(bar), "25%");
    EXPECT_TRUE(ButtonShown(bar));
    EXPECT_EQ(reaches, 0);
}

// A is owned from the start, so B and C complete the list and no item is in progress. The bar then
// takes no step: the stored 0.5 does not grow by the 0.35 of arena index 0.
TEST_F(UnlockProgressTest, WithEverythingOwnedNothingMovesOrFires) {
    for (const char* id : {"B", "C"}) OutfitItem::Instance()->Unlock(id, false);
    OutfitItem::Instance()->SetUnlockProgress(0.5f);
    auto* bar = MakeBar<UnlockProgressOutfit>();
    RunFor(2.f);
    EXPECT_TRUE(bar->itemInProgress.empty());
    EXPECT_FLOAT_EQ(OutfitItem::Instance()->UnlockProgress(), 0.5f);
    EXPECT_EQ(Label(bar), "as built");
    EXPECT_EQ(reaches, 0);
}

// Hiding stops the fill and with it the event, though the track is already saved as full. The next
// showing has nothing to add but still runs to its end and fires, so the prize is not lost.
TEST_F(UnlockProgressTest, HidingBeforeTheFillEndsLeavesTheTrackFullAndTheNextShowingFires) {
    auto* bar = MakeBar<UnlockProgressArena>();
    RunFor(1.f);
    bar->GetGameObject()->SetActive(false);
    RunFor(2.f);
    EXPECT_EQ(reaches, 0);
    EXPECT_FLOAT_EQ(ArenaItem::Instance()->UnlockProgress(), 1.f);
    bar->GetGameObject()->SetActive(true);
    EXPECT_EQ(Label(bar), "100%") << "starts full";
    RunFor(2.f);
    EXPECT_EQ(reaches, 1);
}

// The outfit step is 0.35 at arena index 0 and 0.25 at the later indexes tried. The arena step is
// a whole bar at 0, 1 and 3, and from 4 on it lies between MIN_STEP and MAX_STEP.
TEST_F(UnlockProgressTest, StepsFollowTheArenaTracksIndex) {
    struct Case {
        int arenaIndex;
        float outfitStep;
        bool arenaWhole;
    };
    // Both bars stay hidden, as a showing would take a step and change the tracks.
    auto* outfit = MakeBar<UnlockProgressOutfit>(false);
    auto* arena = MakeBar<UnlockProgressArena>(false);
    for (const Case& c : {Case{0, 0.35f, true}, Case{1, 0.25f, true}, Case{3, 0.25f, true}, Case{4, 0.25f, false},
                          Case{9, 0.25f, false}}) {
        SetArenaIndex(c.arenaIndex);
        EXPECT_FLOAT_EQ(outfit->StepPercent(), c.outfitStep) << c.arenaIndex;
        // Repeated because a single random step could fall inside the range by luck.
        for (int draw = 0; draw < 20; ++draw) {
            const float step = arena->StepPercent();
            if (c.arenaWhole) {
                EXPECT_FLOAT_EQ(step, 1.f) << c.arenaIndex;
            } else {
                EXPECT_GE(step, UnlockProgressArena::MIN_STEP) << c.arenaIndex;
                EXPECT_LE(step, UnlockProgressArena::MAX_STEP) << c.arenaIndex;
            }
        }
    }
}

TEST_F(UnlockProgressTest, APaidVideoFiresOnceAndHidesTheButton) {
    SetArenaIndex(1);
    auto* bar = MakeBar<UnlockProgressOutfit>();
    // The fake does not answer by itself, so this request is still open when the second press
    // comes.
    bar->getMoreButton->Press();
    bar->getMoreButton->Press(); // a second tap while the video plays asks for nothing
    ASSERT_EQ(sdk->videos.size(), 1u);
    // Answered before the fill has run, so the event comes from the video and not from the fill,
    // which ends at 0.25.
    sdk->Succeed(0);
    sdk->Succeed(0); // a host that answers twice pays once
    EXPECT_EQ(reaches, 1);
    EXPECT_FALSE(ButtonShown(bar));
    RunFor(2.f);
    EXPECT_EQ(reaches, 1) << "the end of the fill does not fire again";
    EXPECT_FALSE(ButtonShown(bar));
    EXPECT_FLOAT_EQ(OutfitItem::Instance()->UnlockProgress(), 0.25f) << "the video leaves the stored track alone";
}

TEST_F(UnlockProgressTest, AFailedVideoChangesNothingAndTheButtonWorksAgain) {
    SetArenaIndex(1);
    auto* bar = MakeBar<UnlockProgressOutfit>();
    bar->GetMorePercent();
    sdk->Fail(0);
    EXPECT_EQ(reaches, 0);
    EXPECT_TRUE(ButtonShown(bar));
    // The failure must release the open request, or this call would be ignored like a second tap
    // during a video.
    bar->GetMorePercent();
    EXPECT_EQ(sdk->videos.size(), 2u);
}

// The SDK holds the callbacks longer than the bar lives, so they must find out whether the bar
// still exists and is shown before they pay.
TEST_F(UnlockProgressTest, AVideoThatEndsAfterTheBarIsGoneGrantsNothing) {
    SetArenaIndex(1);
    auto* bar = MakeBar<UnlockProgressOutfit>();
    bar->GetMorePercent();
    bar->GetGameObject()->SetActive(false);
    sdk->Succeed(0); // hidden: nothing
    EXPECT_EQ(reaches, 0);
    // The step after this lets the destruction finish, so the answers below really arrive after
    // the bar.
    Destroy(bar->GetGameObject());
    Step();
    // The fake keeps a request after answering it, so the same callback can be run again, now with
    // its bar destroyed.
    sdk->Succeed(0); // gone: nothing, and no crash
    sdk->Fail(0);
    EXPECT_EQ(reaches, 0);
}

} // namespace
