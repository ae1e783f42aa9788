// The desktop host: container start, launch options, advert overlays with their countdown and
// close control, the ad-fail and no-host modes, the sidebar, and the sound while adverts show.

#include "platform/ui/Ui.h"
#include "tests/platform/host/HostTestWorld.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

/// Every event of an advert as text: "load", "error:CODE:MESSAGE", "close:ended|early:COUNT".
struct AdLog {
    // Kept in the order they arrive, so comparing the whole vector catches a missing, extra,
    // repeated or misplaced event.
    std::vector<std::string> events;
    // The three listeners hold a pointer to this log. It must therefore stay at the same address
    // after attaching and stay alive for as long as the advert can still raise events.
    void Attach(MiniGameAd& ad) {
        ad.OnLoad().AddListener([this] { events.push_back("load"); });
        ad.OnError().AddListener([this](int code, const std::string& message) {
            events.push_back("error:" + std::to_string(code) + ":" + message);
        });
        ad.OnClose().AddListener([this](bool ended, int count) {
            events.push_back(std::string("close:") + (ended ? "ended" : "early") + ":" +
                             std::to_string(count));
        });
    }
};

} // namespace

// Fixture for tests that drive a real DesktopHost frame by frame. A test calls the host, checks
// what changed inside the call, then uses Step or RunFor to let queued answers and countdowns
// happen. The base class removes the host before the world goes, so a test may end with an advert
// still on screen.
class DesktopHostTest : public HostTestWorld {
protected:
    // Ownership goes to Host and the returned pointer only borrows it, so it must not be used once
    // another host, or none, is set. Settings are taken by value: changing them afterwards affects
    // only a later Make.
    DesktopHost* Make(DesktopHostSettings settings = {}) {
        return Install(std::make_unique<DesktopHost>(settings));
    }
    /// Clicks the close control of the advert on screen.
    void PressClose(DesktopHost* host) {
        // A fatal assertion needs a function returning void, and it leaves only this helper: the
        // calling test goes on to its next line.
        Button* close = host->AdOverlay().CloseButton();
        ASSERT_NE(close, nullptr) << "no advert overlay with a close control";
        EXPECT_TRUE(close->Press());
    }
};

TEST_F(DesktopHostTest, ContainerReportsReadyOnTheNextFrame) {
    DesktopHost* host = Make();
    // Frame numbers are recorded instead of a flag, so a late answer or a repeated one shows up in
    // the comparison.
    std::vector<int64_t> readyFrames;
    std::optional<ContainerEnvironment> seen;
    host->StartContainer([&](int code, const std::optional<ContainerEnvironment>& env) {
        EXPECT_EQ(code, 0);
        seen = env;
        readyFrames.push_back(Time::FrameCount());
    });
    EXPECT_TRUE(readyFrames.empty()) << "never inside the call";
    Step();
    ASSERT_EQ(readyFrames, std::vector<int64_t>{1});
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->hostKind, "desktop");
    ASSERT_TRUE(host->Environment().has_value());

    // asked during a frame (from a routine), the answer comes on the frame after
    auto start = [](DesktopHost* h, std::vector<int64_t>* frames) -> Routine {
        // The host and the vector come in as parameters because a coroutine keeps its parameters
        // in its own frame, while captures would live only as long as the lambda object.
        co_await WaitForNextFrame{};
        h->StartContainer([frames](int, const auto&) { frames->push_back(Time::FrameCount()); });
    };
    world->StartRoutine(nullptr, start(host, &readyFrames));
    Step(); // frame 2: the routine asks
    // The request was made while frame 2 was running and is still unanswered at its end, so an
    // answer never falls into the frame that asked.
    EXPECT_EQ(readyFrames.size(), 1u);
    Step(); // frame 3: the answer
    EXPECT_EQ(readyFrames, (std::vector<int64_t>{1, 3}));
    Step(3);
    EXPECT_EQ(readyFrames.size(), 2u) << "each callback runs once";
}

TEST_F(DesktopHostTest, NoHostModeHasNoEnvironmentAndNoSidebar) {
    DesktopHostSettings settings;
    settings.noHost = true;
    DesktopHost* host = Make(settings);
    EXPECT_FALSE(host->Environment().has_value());
    bool ready = false;
    // Code 0 arrives together with an empty environment, so success alone does not tell a caller
    // that it runs inside the host.
    host->StartContainer([&](int code, const std::optional<ContainerEnvironment>& env) {
        ready = true;
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(env.has_value());
    });
    std::vector<std::string> answers;
    host->CheckScene({[&](bool available) { answers.push_back(available ? "yes" : "no"); },
                      [&] { answers.push_back("complete"); },
                      [&](int, const std::string&) { answers.push_back("error"); }});
    // The target is left empty, yet the expected message is about the missing host. The sidebar
    // test gets the same code 1001 for an unknown scene, so only the message tells the two cases
    // apart.
    host->NavigateToScene({}, {[&] { answers.push_back("nav-success"); },
                               [&] { answers.push_back("nav-complete"); },
                               [&](int code, const std::string& message) {
                                   answers.push_back("nav-error:" + std::to_string(code) + ":" + message);
                               }});
    Step();
    EXPECT_TRUE(ready) << "the container still starts outside the host";
    // The scene check succeeds with "no" and does not call its error callback, while navigation
    // does fail. The completion callback follows in both cases, after the result.
    EXPECT_EQ(answers, (std::vector<std::string>{
                           "no", "complete", "nav-error:1001:not running inside the host", "nav-complete"}));
    EXPECT_FALSE(host->SidebarOverlay().IsOpen());
}

TEST_F(DesktopHostTest, LaunchOptionsComeFromTheSettings) {
    HostOptions options;
    options.launchScene = "021036";
    options.launchQuery = {"appId=clickid-7", "from=sidebar"};
    DesktopHostSettings settings;
    ASSERT_TRUE(MakeDesktopHostSettings(options, settings));
    Make(settings);
    // Read through Host::Current() and not through the pointer from Make, so the test also covers
    // the installed host being the one that answers.
    LaunchOptions launch = Host::Current().GetLaunchOptions();
    EXPECT_EQ(launch.scene, "021036");
    EXPECT_EQ(launch.query, (HostStringMap{{"appId", "clickid-7"}, {"from", "sidebar"}}));
    // Nothing in these options supplies a referer, so the field keeps its empty default.
    EXPECT_TRUE(launch.refererInfo.empty());
}

TEST_F(DesktopHostTest, RewardedVideoClosedEarlyIsNotEnded) {
    DesktopHost* host = Make();
    auto ad = host->CreateRewardedVideoAd("unit-rewarded");
    AdLog log;
    log.Attach(*ad);
    ad->Load();
    // Load only queues its answer; listeners hear of it on the next frame.
    EXPECT_TRUE(log.events.empty());
    Step();
    EXPECT_EQ(log.events, std::vector<std::string>{"load"});
    EXPECT_TRUE(ad->IsLoaded());

    // Unlike Load, Show takes effect inside the call: the overlay, the mute and the first
    // countdown message are all checked before another frame runs.
    ad->Show();
    EXPECT_TRUE(ad->IsShowing());
    EXPECT_EQ(host->ShowingAd(), ad.get());
    EXPECT_TRUE(host->AdOverlay().IsOpen());
    EXPECT_TRUE(Audio::Muted()) << "the game is silent under the advert";
    EXPECT_EQ(host->AdOverlay().Message(), "Reward in 5 s");
    RunFor(2.f);
    // Two of the default five seconds have passed, 5 - 2 = 3. The tolerance leaves room for time
    // that moves in whole frames.
    EXPECT_NEAR(host->RemainingSeconds(), 3.f, 0.05f);
    EXPECT_EQ(host->AdOverlay().Message(), "Reward in 3 s");
    EXPECT_TRUE(Audio::Muted());

    PressClose(host);
    // Closing with about three seconds left counts as early and adds nothing to the count. The
    // event, the closed overlay and the returned sound are all there before the next frame.
    EXPECT_EQ(log.events, (std::vector<std::string>{"load", "close:early:0"}));
    EXPECT_FALSE(ad->IsShowing());
    EXPECT_FALSE(host->AdOverlay().IsOpen());
    EXPECT_FALSE(Audio::Muted()) << "the sound comes back";
    // The overlay reports closed at once, but its objects are looked up only after a frame has
    // gone by.
    Step();
    EXPECT_EQ(GameObject::Find("HostAdvertOverlay"), nullptr) << "the overlay's objects are gone";
}

TEST_F(DesktopHostTest, RewardedVideoWatchedThroughTheCountdownIsEnded) {
    DesktopHostSettings settings;
    settings.rewardedVideoSeconds = 2.f;
    DesktopHost* host = Make(settings);
    auto ad = host->CreateRewardedVideoAd("unit-rewarded");
    AdLog log;
    log.Attach(*ad);
    ad->Show();            // shown without an explicit load: the host loads it first
    Time::SetTimeScale(0); // the game pauses itself; the advert runs on real time
    RunFor(2.1f);
    // An exact zero: 2.1 s have run against a 2 s countdown, so the remainder stops at 0 and does
    // not become -0.1.
    EXPECT_EQ(host->RemainingSeconds(), 0.f);
    EXPECT_EQ(host->AdOverlay().Message(), "Reward granted");
    EXPECT_TRUE(ad->IsShowing()) << "the player closes it, not the countdown";
    // No "load" either: the load that Show does by itself is not reported to the listeners.
    EXPECT_TRUE(log.events.empty());
    PressClose(host);
    EXPECT_EQ(log.events, std::vector<std::string>{"close:ended:1"});
    EXPECT_FALSE(Audio::Muted());

    // the same object shows again, with a fresh countdown
    ad->Show();
    EXPECT_EQ(host->AdOverlay().Message(), "Reward in 2 s");
    Step();
    // One frame into the new two-second countdown, so this close is early again. Having watched
    // the first showing to the end does not carry over to the second.
    PressClose(host);
    EXPECT_EQ(log.events, (std::vector<std::string>{"close:ended:1", "close:early:0"}));
}

TEST_F(DesktopHostTest, TheOverlayTakesTheTouchesMeantForTheGame) {
    Canvas* game = GameObject::Create("GameCanvas")->AddComponent<Canvas>();
    // The canvas has the size of the screen and the button stretches over it, so a tap in the
    // middle would reach the button if the overlay let it through.
    game->SetScreenSize({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
    GameObject* under = game->GetGameObject()->AddChild("PlayButton");
    under->AddComponent<RectTransform>()->Stretch();
    auto* image = under->AddComponent<UiImage>();
    auto* play = under->AddComponent<Button>();
    play->SetTargetGraphic(image);
    int plays = 0;
    play->OnClick().AddListener([&] { ++plays; });

    DesktopHost* host = Make();
    auto ad = host->CreateInterstitialAd("unit-inter");
    AdLog log;
    log.Attach(*ad);
    ad->Show();
    // Guards the calls to back() below, which are undefined on an empty list.
    ASSERT_FALSE(Canvas::RootCanvases().empty());
    EXPECT_EQ(Canvas::RootCanvases().back()->GetGameObject(), host->AdOverlay().Root()) << "drawn on top";
    // backdrop, title, message, close button and its caption, back to front
    EXPECT_EQ(Canvas::RootCanvases().back()->GraphicsInDrawOrder().size(), 5u);
    auto& events = world->GetSystem<UiEventSystem>();
    // Taps go through the event system and not through Button::Press, so drawing order and hit
    // testing decide who receives them.
    auto tap = [&](Vector2 p) {
        events.PointerDown(p);
        events.PointerUp(p);
    };
    Vector2 middle{Screen::Width() / 2.f, Screen::Height() / 2.f};
    tap(middle);
    EXPECT_EQ(plays, 0) << "the advert covers the game";
    EXPECT_TRUE(ad->IsShowing());

    Rect close = host->AdOverlay().CloseButton()->GetComponent<RectTransform>()->ScreenRect();
    tap(close.Center());
    // No time has passed since Show, yet the close is reported as ended with a count of 1; a
    // rewarded video closed this soon would report early and 0.
    EXPECT_EQ(log.events, std::vector<std::string>{"close:ended:1"})
        << "an interstitial always counts as seen";
    // The step lets the closed overlay's objects go before the game is tapped again.
    Step();
    tap(middle);
    EXPECT_EQ(plays, 1) << "the game gets its touches back";
}

TEST_F(DesktopHostTest, TheOverlayStaysAcrossASceneLoad) {
    SceneManager::RegisterScene("HostTestScene", [](Scene&) { GameObject::Create("SceneContent"); });
    world->LoadSceneNow("HostTestScene", LoadSceneMode::Single);
    DesktopHost* host = Make();
    auto ad = host->CreateRewardedVideoAd("unit-rewarded");
    ad->Show();
    // A Single load replaces the current scene and would take the overlay along if its objects
    // belonged to that scene. The load is a request, so frames have to run before the checks.
    world->LoadScene("HostTestScene", LoadSceneMode::Single);
    Step(2);
    EXPECT_TRUE(host->AdOverlay().IsOpen());
    EXPECT_TRUE(ad->IsShowing());
    // Looks for the object itself, since the host's own flags could still say open after the
    // object was destroyed.
    ASSERT_NE(GameObject::Find("HostAdvertOverlay"), nullptr);
}

TEST_F(DesktopHostTest, SoundMutedBeforeTheAdvertStaysMuted) {
    DesktopHost* host = Make();
    auto ad = host->CreateInterstitialAd("unit-inter");
    // Set before Show, because the host has to bring back the state it found. Simply unmuting on
    // close would turn the sound on against the player's choice.
    Audio::SetMuted(true); // the player turned sound off
    ad->Show();
    EXPECT_TRUE(Audio::Muted());
    EXPECT_TRUE(host->CloseAd());
    EXPECT_TRUE(Audio::Muted());
    EXPECT_FALSE(host->CloseAd()) << "nothing left to close";
}

TEST_F(DesktopHostTest, AdFailModeReportsErrorsAndShowsNothing) {
    DesktopHostSettings settings;
    settings.adFail = true;
    DesktopHost* host = Make(settings);
    auto rewarded = host->CreateRewardedVideoAd("unit-rewarded");
    auto inter = host->CreateInterstitialAd("unit-inter");
    AdLog rewardedLog, interLog;
    rewardedLog.Attach(*rewarded);
    interLog.Attach(*inter);
    rewarded->Load();
    inter->Load();
    // Show fails on its own account even though Load has already been refused, so the interstitial
    // collects two errors, one for each call.
    inter->Show();
    EXPECT_TRUE(rewardedLog.events.empty() && interLog.events.empty()) << "never inside the call";
    Step();
    const std::string noFill = "error:1004:no advert to show (ad-fail mode)";
    EXPECT_EQ(rewardedLog.events, std::vector<std::string>{noFill});
    EXPECT_EQ(interLog.events, (std::vector<std::string>{noFill, noFill}));
    rewarded->Show();
    // Checked before the step: the overlay and the mute must not appear even for the moment until
    // the error is delivered.
    EXPECT_FALSE(host->AdOverlay().IsOpen());
    EXPECT_FALSE(Audio::Muted());
    Step();
    EXPECT_EQ(rewardedLog.events, (std::vector<std::string>{noFill, noFill}));
    // A failed load leaves the advert unloaded, however often it was tried.
    EXPECT_FALSE(rewarded->IsLoaded());
}

TEST_F(DesktopHostTest, ASecondAdvertCannotShowOverTheFirst) {
    DesktopHost* host = Make();
    auto first = host->CreateRewardedVideoAd("a");
    auto second = host->CreateInterstitialAd("b");
    AdLog firstLog, secondLog;
    firstLog.Attach(*first);
    secondLog.Attach(*second);
    first->Show();
    second->Show();
    Step();
    // The refusal goes to the second advert's own listeners, a frame later like other errors. The
    // first advert stays on screen and hears nothing, neither an error nor a close.
    EXPECT_EQ(secondLog.events, std::vector<std::string>{"error:1007:another advert is on screen"});
    EXPECT_EQ(host->ShowingAd(), first.get());
    EXPECT_TRUE(firstLog.events.empty());
}

TEST_F(DesktopHostTest, SidebarCheckAndNavigation) {
    DesktopHostSettings settings;
    settings.sidebarSeconds = 1.f;
    DesktopHost* host = Make(settings);
    std::vector<std::string> answers;
    // A callback may be left empty, here the error one, and the host has to skip it. The failing
    // navigation below leaves out success and completion, so its answer is the error alone.
    host->CheckScene({[&](bool available) { answers.push_back(available ? "yes" : "no"); },
                      [&] { answers.push_back("complete"); },
                      {}});
    host->NavigateToScene(
        {"sidebar", ""},
        {[&] { answers.push_back("nav-success"); }, [&] { answers.push_back("nav-complete"); }, {}});
    host->NavigateToScene({"profile", ""},
                          {{}, {}, [&](int code, const std::string& message) {
                               answers.push_back("nav-error:" + std::to_string(code) + ":" + message);
                           }});
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(host->SidebarOverlay().IsOpen());
    Step();
    // All three requests are answered in one frame, in the order they were made, each result
    // before its completion.
    EXPECT_EQ(answers, (std::vector<std::string>{"yes", "complete", "nav-success", "nav-complete",
                                                 "nav-error:1001:unknown scene 'profile'"}));
    EXPECT_TRUE(host->SidebarOverlay().IsOpen());
    EXPECT_EQ(host->SidebarOverlay().Message(), "Sidebar");
    // Half of the one-second display time. The next run brings the total to 0.5 + 0.6 = 1.1 s,
    // just past the end.
    RunFor(0.5f);
    EXPECT_TRUE(host->SidebarOverlay().IsOpen());
    RunFor(0.6f);
    EXPECT_FALSE(host->SidebarOverlay().IsOpen()) << "the panel goes after a moment";

    settings.sidebarAvailable = false;
    // This replaces the first host, so the earlier pointer must not be used from here on.
    DesktopHost* without = Make(settings);
    // Starts as true, so only a callback that really ran can turn it false.
    bool answer = true;
    without->CheckScene({[&](bool available) { answer = available; }, {}, {}});
    Step();
    EXPECT_FALSE(answer);
}

TEST_F(DesktopHostTest, AdvertsOutliveTheirHostSafely) {
    DesktopHost* host = Make();
    auto ad = host->CreateRewardedVideoAd("unit");
    ad->Show();
    EXPECT_TRUE(Audio::Muted());
    // Takes the host away while its advert is on screen. The test still holds the advert, which
    // from now on has to cope without a host.
    Host::Set(nullptr);
    EXPECT_FALSE(Audio::Muted()) << "the host's teardown gives the sound back";
    EXPECT_FALSE(ad->IsShowing());
    // Created after the teardown, so the two warnings counted below come from Load and Show, one
    // each.
    LogCapture log;
    ad->Load();
    ad->Show();
    EXPECT_EQ(log.Count(LogLevel::Warning, "whose desktop host is gone"), 2);
    Step();
    EXPECT_EQ(GameObject::Find("HostAdvertOverlay"), nullptr);
}

TEST_F(DesktopHostTest, WithNoHostSetTheDesktopHostStandsIn) {
    Host::Set(nullptr);
    LogCapture log;
    MiniGameHost& host = Host::Current();
    // Casting a pointer gives null on a mismatch, so a wrong host type fails the expectation;
    // casting a reference would throw.
    EXPECT_NE(dynamic_cast<DesktopHost*>(&host), nullptr);
    EXPECT_EQ(&Host::Current(), &host);
    EXPECT_EQ(log.Count(LogLevel::Warning, "HOST: no host was set"), 1);
}

TEST_F(DesktopHostTest, AHostReplacedFromItsOwnCallbackIsFreedAfterItsFrame) {
    DesktopHost* host = Make();
    ScriptedHost* next = nullptr;
    host->StartContainer([&](int, const std::optional<ContainerEnvironment>&) {
        auto scripted = std::make_unique<ScriptedHost>();
        // Taken before the move below, which leaves the unique_ptr empty.
        next = scripted.get();
        // The old host is still running this callback, so destroying it inside Set would free an
        // object in use. It has to live until its frame is done.
        Host::Set(std::move(scripted));
    });
    // Queued on the old host behind the container start, so its answer comes after the
    // replacement, in the same frame, and already finds the new host installed.
    host->CheckScene(
        {[&](bool) { EXPECT_EQ(Host::Installed(), next) << "the new host is in place"; }, {}, {}});
    Step();
    EXPECT_EQ(Host::Installed(), next);
    // One more frame, run after the old host's last one, shows that the world goes on with the new
    // host.
    Step();
}
