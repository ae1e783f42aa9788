// The whole loop of the game, headless, through the real scenes with scripted taps: the home
// screen, a self-playing match against bots, the interstitial, the result of a win, the arena
// reward and the next match on the arena just won.

#include "content/Content.h"
#include "content/GameplayScene.h"
#include "core/GameLayers.h"
#include "core/Profile.h"
#include "fighters/Autopilot.h"
#include "fighters/CharacterBase.h"
#include "items/ArenaItem.h"
#include "match/Gameplay.h"
#include "platform/host/Host.h"
#include "platform/host/HostSystem.h"
#include "platform/host/ScriptedHost.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/Store.h"
#include "platform/store/StoreSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Ui.h"
#include "platform/web/WebSystem.h"
#include "services/SDKRoot.h"
#include "services/SdkSettings.h"
#include "tests/support/WorldTest.h"
#include "ui/Home.h"
#include "ui/Result.h"
#include "ui/RewardArena.h"

#include <functional>
#include <string>

using namespace platform;

namespace {

// A seed whose first match the autopilot wins on the tutorial floor (any change to the simulation
// may turn it into a loss: then take another seed that wins).
constexpr uint64_t WINNING_SEED = 15;
constexpr float DT = 1.f / 60.f;
// The longest a match may take before the test gives up on it.
constexpr float MATCH_LIMIT_SECONDS = 180.f;

class GameLoop : public WorldTest {
protected:
    void SetUp() override {
        Store::DeleteAll();
        SdkSettings::SetCurrent(SdkSettings{});
        host = new ScriptedHost();
        Host::Set(std::unique_ptr<MiniGameHost>(host));
        Time::SetTimeScale(1.f);
        Random::InitState(WINNING_SEED);
        GameplayScene::autoplay = true;

        // the systems of the game's own start-up, with the render system drawing nowhere
        world->GetSystem<StoreSystem>();
        world->GetSystem<TweenSystem>();
        world->GetSystem<UiEventSystem>();
        world->GetSystem<InputSystem>();
        world->GetSystem<RenderSystem>();
        world->GetSystem<HostSystem>();
        world->GetSystem<WebSystem>();
        GameLayers::Register();
        RegisterTemplates();
        RegisterScenes();
        ASSERT_TRUE(StartScenes(*world, ""));
        SDKRoot::EnsureRoot(Resources::LoadTemplate("SDKRoot"));
    }
    void TearDown() override {
        GameplayScene::autoplay = false;
        Gameplay::SetWin(false);
        world->Quit();
        world.reset();
        Host::Set(nullptr);
        Resources::UnloadTemplates();
        Store::DeleteAll();
        Time::SetTimeScale(1.f);
    }

    /// Steps fixed frames until done() holds; false when it still does not after `seconds`.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds / DT) + 1;
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            world->Step(DT);
        }
        return done();
    }
    static bool Loaded(const char* scene) { return SceneManager::GetSceneByName(scene) != nullptr; }

    ScriptedHost* host = nullptr;
};

TEST_F(GameLoop, HomeMatchResultArenaRewardAndTheNextMatchOnTheNewArena) {
    // Home: the first interactive frame, with the host's container started
    Step();
    ASSERT_TRUE(host->ContainerStartPending()) << "the SDK layer starts at start-up";
    ASSERT_TRUE(host->CompleteContainerStart());
    ASSERT_NE(host->LastInterstitialAd(), nullptr) << "the interstitial is made once the container is ready";
    Home* home = FindObjectOfType<Home>();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->startButton);
    EXPECT_TRUE(home->startButton->Interactable());
    Profile* profile = Profile::Instance();
    ASSERT_NE(profile, nullptr);
    const int level = profile->Level(), coins = profile->Coins();

    // start: the gameplay screen alone, on the tutorial floor, the player's fighter on autopilot
    home->startButton->Press();
    ASSERT_TRUE(StepUntil([] { return Gameplay::Instance() && !Loaded("Home"); }, 2.f))
        << "the start control did not bring up the gameplay screen";
    Step(); // the screen's first frame: its glue puts the autopilot on the player's fighter
    Handle<Gameplay> first = Gameplay::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->LevelName(), ArenaItem::TUTORIAL_LEVEL);
    ASSERT_NE(first->Player(), nullptr);
    EXPECT_NE(first->Player()->GetComponent<Autopilot>(), nullptr);
    EXPECT_GE(first->Characters().size(), 2u) << "the player fights bots";
    ASSERT_TRUE(StepUntil([&] { return first && first->IsPlaying(); }, GameplayScene::AUTOPLAY_START_DELAY + 1.f))
        << "the self-playing match did not start";

    // the match ends with the player standing
    ASSERT_TRUE(StepUntil([&] { return first && first->CurrentState() == Gameplay::State::End; }, MATCH_LIMIT_SECONDS))
        << "the match did not end within " << MATCH_LIMIT_SECONDS << " s";
    ASSERT_TRUE(Gameplay::Win()) << "seed " << WINNING_SEED << " no longer gives the player a win";

    // the interstitial shows after the end delay; closing it leaves the result screen of a win
    ScriptedAd* interstitial = host->LastInterstitialAd();
    ASSERT_TRUE(StepUntil([&] { return interstitial->IsShowing(); }, Gameplay::END_DELAY_SECONDS + 1.f))
        << "no interstitial after the match";
    EXPECT_EQ(interstitial->ShowCount(), 1);
    interstitial->ReportClosed(true);
    ASSERT_TRUE(StepUntil([] { return FindObjectOfType<Result>() != nullptr; }, 1.f)) << "no result screen";
    Step(); // the screen's first frame: it reads the outcome and pays
    Result* result = FindObjectOfType<Result>();
    EXPECT_TRUE(result->ShowedWin());
    EXPECT_EQ(profile->Level(), level + 1);
    EXPECT_EQ(profile->Coins(), coins + 100);
    EXPECT_FLOAT_EQ(ArenaItem::Instance()->UnlockProgress(), 1.f) << "the first win fills the arena bar";

    // the arena bar fills and opens the arena reward; claiming it owns the arena
    ASSERT_TRUE(StepUntil([] { return FindObjectOfType<RewardArena>() != nullptr; }, 5.f))
        << "the full arena bar did not open the arena reward";
    Step();
    RewardArena* reward = FindObjectOfType<RewardArena>();
    const std::string won = reward->arenaInProgress;
    ASSERT_FALSE(won.empty());
    ArenaItem* arenas = ArenaItem::Instance();
    EXPECT_FALSE(arenas->Owned(won)) << "not owned before the claim";
    reward->claimButton->Press();
    ASSERT_TRUE(StepUntil([] { return !Loaded("RewardArena"); }, 1.f)) << "the claim did not close the reward";
    EXPECT_TRUE(arenas->Owned(won));
    EXPECT_FALSE(Loaded("RewardSkin")) << "one win does not fill the outfit bar";

    // continue: the next match, on the arena just won
    result = FindObjectOfType<Result>();
    ASSERT_NE(result, nullptr) << "the result screen stays under the reward";
    result->continueButton->Press();
    ASSERT_TRUE(StepUntil([&] { return !first && Gameplay::Instance() && !Loaded("Result"); }, 2.f))
        << "continue did not load the next match";
    Step();
    Gameplay* next = Gameplay::Instance();
    ASSERT_NE(next, nullptr) << "the next match survives its first frame";
    EXPECT_EQ(next->LevelName(), won);
    EXPECT_NE(next->GetLevel(), nullptr);
    EXPECT_EQ(next->CurrentState(), Gameplay::State::WarmUp);
    EXPECT_EQ(profile->Level(), level + 1) << "paid once";
    EXPECT_EQ(profile->Coins(), coins + 100);
}

} // namespace
