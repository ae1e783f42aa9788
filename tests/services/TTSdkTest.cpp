// The Douyin adapter on a scripted host: container start, launch options, the advert plays and
// their one-play callbacks, the sidebar calls and the report records.

#include "services/TTSdk.h"
#include "tests/services/SdkTestWorld.h"

#include <string>
#include <vector>

using namespace platform;

// Drives the advert adapter against a scripted host that answers only when a test tells it to, so
// the state between a request and its answer can be checked. Start gives the host its launch
// options, calls Init and completes the container start. Note builds callbacks that append a name
// to calls, so the list shows which callbacks ran, how often and in what order, beginning with
// "init" after Start. Reports takes the event types back out of the captured log.
class TTSdkTest : public SdkTestWorld {
protected:
    /// Starts the adapter and completes the container start.
    void Start(LaunchOptions launch = {}) {
        // Set before Init, so the options are in place whenever the start sequence reads them.
        host->SetLaunchOptions(std::move(launch));
        sdk.Init([this] { calls.push_back("init"); });
        ASSERT_TRUE(host->CompleteContainerStart());
    }
    IAdSdk::Action Note(std::string what) {
        // The name is captured by value because the callback may run long after Note has returned.
        return [this, what] { calls.push_back(what); };
    }
    /// The event types of the reports made so far, from the log.
    static std::vector<std::string> Reports(const LogCapture& log) {
        std::vector<std::string> types;
        const std::string prefix = "ReportEvent.eventType:";
        // Log order is kept and the prefix cut off, so "ReportEvent.eventType:lt_roi" becomes
        // "lt_roi".
        for (const LogEntry& entry : log.Entries())
            if (entry.message.starts_with(prefix)) types.push_back(entry.message.substr(prefix.size()));
        return types;
    }

    // As a member of the derived fixture, the adapter is destroyed before the base destructor
    // takes the host away.
    TTSdk sdk{SdkSettings{}};
    std::vector<std::string> calls;
};

TEST_F(TTSdkTest, BeforeTheContainerIsReadyNothingIsShown) {
    LogCapture log;
    // False means no video was shown, yet the success callback runs. The return value and the
    // callback answer different questions, so callers must not treat false as a lost reward.
    EXPECT_FALSE(sdk.PlayVideo(Note("video ok"), Note("video fail")));
    EXPECT_FALSE(sdk.PlayInterstitial(Note("inter ok"), Note("inter fail")));
    sdk.NavigateToScene(Note("nav ok"), Note("nav fail"));
    sdk.LoadRewardedVideoAd();
    sdk.LoadInterstitialAd();
    EXPECT_EQ(calls, (std::vector<std::string>{"video ok", "inter fail", "nav fail"}))
        << "the reward is granted without a video; the rest fail at once";
    EXPECT_EQ(log.Count(LogLevel::Error, "TTSdk: Rewarded Video Ad not ready or SDK not initialized."), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "TTSdk: Interstitial Ad not ready or SDK not initialized."), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "TTSdk: Pangle SDK not initialized. Cannot load Rewarded Video Ad."),
              1);
    EXPECT_EQ(log.Count(LogLevel::Error, "TTSdk: Pangle SDK not initialized. Cannot load Interstitial Ad."),
              1);
    // Asking for a load before the container is ready must not create an advert object either.
    EXPECT_EQ(host->CallCount("Create"), 0);
    EXPECT_EQ(host->PendingNavigations(), 0);
    EXPECT_TRUE(Reports(log).empty()) << "no video, no report";
}

TEST_F(TTSdkTest, ContainerReadyStartsTheSdkMakesBothAdvertsOnceAndReadsTheQuery) {
    SdkSettings settings;
    settings.rewardedVideoAdUnitId = "rvunit";
    settings.interstitialAdUnitId = "inunit";
    // A separate adapter, because the fixture's own one was built with default settings and these
    // unit ids have to be recognizable in the host's calls.
    TTSdk configured(settings);
    LaunchOptions launch;
    launch.path = "pages/home";
    launch.query = {{"appId", "attr-42"}, {"from", "feed"}};
    host->SetLaunchOptions(launch);
    LogCapture log;
    int ready = 0;
    configured.Init([&] { ++ready; });
    // The second callback is dropped along with the second Init, which is why ready ends at 1 and
    // not 2.
    configured.Init([&] { ++ready; });
    EXPECT_EQ(host->CallCount("StartContainer"), 1) << "a second Init is ignored";
    EXPECT_FALSE(configured.IsInitialized());
    ASSERT_TRUE(host->CompleteContainerStart(3)) << "any result code counts as ready";
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(configured.IsInitialized());
    EXPECT_EQ(host->CallCount("CreateRewardedVideoAd:rvunit"), 1);
    EXPECT_EQ(host->CallCount("CreateInterstitialAd:inunit"), 1);
    // Each advert is asked to load once as part of the start, without any call from the game.
    EXPECT_EQ(host->LastRewardedAd()->LoadCount(), 1);
    EXPECT_EQ(host->LastInterstitialAd()->LoadCount(), 1);
    // Despite its name, the method returns the bare appId value, not the whole query as JSON.
    EXPECT_EQ(configured.LaunchQueryJson(), "attr-42");
    EXPECT_EQ(log.Count("path :pages/home"), 1);
    EXPECT_EQ(log.Count("from: feed"), 1);
    EXPECT_EQ(log.Count("appId: attr-42"), 1);
}

// One launch to try: the scene, whether the game runs inside the host app, and whether the sidebar
// flag should then be in the store.
struct LaunchCase {
    const char* name;
    const char* scene;
    bool insideHost;
    bool storesSidebarFlag;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const LaunchCase& c, std::ostream* out) {
    *out << c.name;
}

class TTSdkLaunchTest : public TTSdkTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(TTSdkLaunchTest, OnlyASidebarLaunchStoresTheFlag) {
    const LaunchCase& c = GetParam();
    // An empty environment stands for running outside the host app.
    if (!c.insideHost) host->SetEnvironment(std::nullopt);
    LaunchOptions launch;
    launch.scene = c.scene;
    launch.query = {{"appId", "attr"}};
    Start(launch);
    // Checks for the key and not its value, so writing a 0 for an ordinary launch would fail as
    // well.
    EXPECT_EQ(Store::HasKey("isLaunchFromSidebar"), c.storesSidebarFlag);
    if (c.storesSidebarFlag) {
        EXPECT_EQ(Store::GetInt("isLaunchFromSidebar"), 1);
    }
    EXPECT_EQ(sdk.LaunchQueryJson(), c.insideHost ? "attr" : "")
        << "launch options are read only inside the host";
    // The start succeeds in every case, including outside the host.
    EXPECT_EQ(calls, std::vector<std::string>{"init"});
}

// The scene "021036" appears twice: inside the host it stores the flag, outside it does not, since
// the options are not read there. The last argument names each test after its case, and those
// names must be unique.
INSTANTIATE_TEST_SUITE_P(Scenes, TTSdkLaunchTest,
                         ::testing::Values(LaunchCase{"Sidebar", "021036", true, true},
                                           LaunchCase{"Feed", "011001", true, false},
                                           LaunchCase{"NoScene", "", true, false},
                                           LaunchCase{"SidebarOutsideHost", "021036", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An ordinary launch leaves the flag alone instead of writing 0, so a gift earned by an earlier
// sidebar launch can still be taken.
TEST_F(TTSdkTest, AnEarlierSidebarLaunchIsNeverCleared) {
    Store::SetInt("isLaunchFromSidebar", 1);
    LaunchOptions launch;
    launch.scene = "011001";
    Start(launch);
    EXPECT_EQ(Store::GetInt("isLaunchFromSidebar"), 1);
}

// One way for a video to end. The expected calls leave out the "init" that Start adds, while the
// expected reports are the complete list for the play.
struct VideoCase {
    const char* name;
    enum { ClosedAtEnd, ClosedEarly, HostError } outcome;
    std::vector<std::string> expectedCalls;
    std::vector<std::string> expectedReports;
};

void PrintTo(const VideoCase& c, std::ostream* out) {
    *out << c.name;
}

// Joins the adapter fixture with the case parameter, so Start, Note and Reports work in the
// parameterized tests.
class TTSdkVideoTest : public TTSdkTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(TTSdkVideoTest, EachOutcomeCallsItsCallbackOnceAndReports) {
    const VideoCase& c = GetParam();
    Start();
    // Captured only after the start, so just the lines of this play are counted.
    LogCapture log;
    ScriptedAd* ad = host->LastRewardedAd();
    EXPECT_TRUE(sdk.PlayVideo(Note("success"), Note("fail")));
    EXPECT_EQ(ad->ShowCount(), 1);
    EXPECT_TRUE(calls.size() == 1) << "nothing answered while the video shows";
    EXPECT_EQ(Reports(log), std::vector<std::string>{"game_addiction"}) << "reported when it starts";

    if (c.outcome == VideoCase::HostError)
        ad->ReportError(MiniGameAd::ERROR_NO_FILL, "no fill");
    else
        ad->ReportClosed(c.outcome == VideoCase::ClosedAtEnd);
    // a late event of the same advert answers no play
    ad->ReportClosed(true);
    // By now the play has been answered and its callbacks dropped. A late close or error would
    // otherwise add a second "success" or "fail", or a second "lt_roi" report.
    ad->ReportError(MiniGameAd::ERROR_NO_FILL, "late");

    std::vector<std::string> expected{"init"};
    expected.insert(expected.end(), c.expectedCalls.begin(), c.expectedCalls.end());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Reports(log), c.expectedReports);
    EXPECT_EQ(host->CallCount("CreateRewardedVideoAd"), 1) << "the advert is reused, never made again";
}

// Closing early still calls success; what it loses is the "lt_roi" report, which needs a video
// watched to the end. An error is the only outcome here that calls fail.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, TTSdkVideoTest,
    ::testing::Values(
        VideoCase{"WatchedToTheEnd", VideoCase::ClosedAtEnd, {"success"}, {"game_addiction", "lt_roi"}},
        VideoCase{"ClosedEarly", VideoCase::ClosedEarly, {"success"}, {"game_addiction"}},
        VideoCase{"HostError", VideoCase::HostError, {"fail"}, {"game_addiction"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TTSdkTest, TwoVideosInARowEachAnswerOnlyTheirOwnPlay) {
    Start();
    ScriptedAd* ad = host->LastRewardedAd();
    sdk.PlayVideo(Note("first"), Note("first fail"));
    ad->ReportClosed(true);
    // The same advert object serves both plays, so the callbacks of the first must be gone by now
    // or its close would answer "first" again.
    sdk.PlayVideo(Note("second"), Note("second fail"));
    ad->ReportClosed(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "first", "second"}));
    EXPECT_EQ(ad->ShowCount(), 2);
}

TEST_F(TTSdkTest, AVideoAskedForWhileOneIsOnScreenIsRefusedAndTheFirstKeepsItsCallbacks) {
    Start();
    ScriptedAd* ad = host->LastRewardedAd();
    EXPECT_TRUE(sdk.PlayVideo(Note("first"), Note("first fail")));
    // The refused request gets its own failure at once, before the running video ends, so "second
    // fail" comes ahead of "first" in calls.
    EXPECT_FALSE(sdk.PlayVideo(Note("second"), Note("second fail")));
    ad->ReportClosed(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "second fail", "first"}));
    EXPECT_EQ(ad->ShowCount(), 1);
}

TEST_F(TTSdkTest, ACallbackMayStartTheNextVideo) {
    Start();
    ScriptedAd* ad = host->LastRewardedAd();
    // The inner play starts while the close event of the first is still being handled. The adapter
    // therefore has to forget the first play before calling back; otherwise it would refuse the
    // second as already on screen, and the show count would stay at 1.
    sdk.PlayVideo([&] { sdk.PlayVideo(Note("second"), Note("second fail")); }, Note("first fail"));
    ad->ReportClosed(true);
    EXPECT_EQ(ad->ShowCount(), 2);
    ad->ReportClosed(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "second"}));
}

TEST_F(TTSdkTest, InterstitialClosesWithSuccessOrFailsOnAnError) {
    Start();
    LogCapture log;
    ScriptedAd* ad = host->LastInterstitialAd();
    ad->ReportLoaded();
    EXPECT_EQ(log.Count("插屏广告加载"), 1);
    EXPECT_TRUE(sdk.PlayInterstitial(Note("closed"), Note("failed")));
    ad->ReportClosed(true);
    // The repeated close is logged again but answers nobody, which gives two close lines below
    // against one "closed" entry.
    ad->ReportClosed(true);
    EXPECT_TRUE(sdk.PlayInterstitial(Note("closed 2"), Note("failed 2")));
    ad->ReportError(MiniGameAd::ERROR_NO_FILL, "no fill");
    ad->ReportError(MiniGameAd::ERROR_NO_FILL, "again");
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "closed", "failed 2"}));
    // The count includes the message text, so the later "again" error does not add to it.
    EXPECT_EQ(log.Count("错误 ： 1004  no fill"), 1);
    EXPECT_EQ(log.Count("插屏广告关闭"), 2);
    EXPECT_TRUE(Reports(log).empty()) << "interstitials are not reported";
}

// Both adverts exist and load after Start, but no play is waiting, so a load error has no callback
// to run.
TEST_F(TTSdkTest, AnErrorWhileLoadingAnswersNoPlay) {
    Start();
    host->LastRewardedAd()->ReportError(MiniGameAd::ERROR_NO_FILL, "no fill");
    host->LastInterstitialAd()->ReportError(MiniGameAd::ERROR_NO_FILL, "no fill");
    EXPECT_EQ(calls, std::vector<std::string>{"init"});
}

TEST_F(TTSdkTest, CheckSceneAnswersOnceAndAFailedCheckIsANo) {
    Start();
    LogCapture log;
    std::vector<bool> answers;
    // True says only that the check was sent; the answer comes through the callback.
    EXPECT_TRUE(sdk.CheckScene([&](bool available) { answers.push_back(available); }));
    EXPECT_TRUE(answers.empty()) << "the host answers later";
    host->AnswerSceneCheck(true);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(log.Count("check scene success，true"), 1);
    EXPECT_EQ(log.Count("check scene complete"), 1);

    answers.clear();
    sdk.CheckScene([&](bool available) { answers.push_back(available); });
    // A failed check still answers, with false, so a caller waiting for the callback is not left
    // hanging.
    host->FailSceneCheck(2, "not supported");
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(log.Count("check scene error, errCode:2, errMsg:not supported"), 1);
}

TEST_F(TTSdkTest, NavigateCallsSuccessBeforeTheHostOpensTheSidebar) {
    Start();
    LogCapture log;
    // Records how many requests the host holds at the moment success runs. "0 waiting" proves the
    // callback came first, since one request is pending right afterwards.
    sdk.NavigateToScene([&] { calls.push_back(std::to_string(host->PendingNavigations()) + " waiting"); },
                        Note("fail"));
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "0 waiting"})) << "success comes before the request";
    ASSERT_EQ(host->PendingNavigations(), 1);
    EXPECT_EQ(host->PendingNavigation().scene, "sidebar");
    EXPECT_EQ(host->PendingNavigation().activityId, "");
    // The error arrives after success was already reported, so the test looks for it in the log.
    host->FailNavigation(5, "closed");
    EXPECT_EQ(log.Count("TTSdk: Navigating to scene 'sidebar'..."), 1);
    EXPECT_EQ(log.Count("navigate to scene error, errCode:5, errMsg:closed"), 1);
    EXPECT_EQ(log.Count("navigate to scene complete"), 1);
}

TEST_F(TTSdkTest, GetUserIdIsEmptyWithAWarning) {
    LogCapture log;
    EXPECT_EQ(sdk.GetUserId(), "");
    EXPECT_EQ(log.Count(LogLevel::Warning, "TTSdk: GetUserId: Not implemented"), 1);
}

TEST_F(TTSdkTest, ReportRecordsKeepTheirFieldOrderAndAnEmptyCallbackWithoutAppId) {
    LaunchOptions launch;
    // The quotes inside the value must come out escaped in the JSON.
    launch.query = {{"appId", "attr-\"7\""}};
    Start(launch);
    // The timestamp must stay a whole number with all 13 digits; passing through a float would
    // change it.
    EXPECT_EQ(
        JsonUtility::ToJson(sdk.MakeReport("lt_roi", 1700000000123)),
        R"({"event_type":"lt_roi","context":{"ad":{"callback":"attr-\"7\""}},"timestamp":1700000000123})");

    // This adapter is never started, so it has no appId, and the callback field is written as an
    // empty string rather than left out.
    TTSdk withoutAppId{SdkSettings{}};
    EXPECT_EQ(JsonUtility::ToJson(withoutAppId.MakeReport("game_addiction", 5)),
              R"({"event_type":"game_addiction","context":{"ad":{"callback":""}},"timestamp":5})");
}

TEST_F(TTSdkTest, AnAdapterGoneBeforeTheHostAnswersIsNotCalled) {
    auto shortLived = std::make_unique<TTSdk>(SdkSettings{});
    int ready = 0;
    shortLived->Init([&] { ++ready; });
    // Destroyed while its start is still pending. The host can complete the start, but the ready
    // callback must not run.
    shortLived.reset();
    EXPECT_TRUE(host->CompleteContainerStart());
    EXPECT_EQ(ready, 0);

    // the host keeps its advert objects; their events must not reach a gone adapter
    auto started = std::make_unique<TTSdk>(SdkSettings{});
    // An empty ready callback is accepted.
    started->Init({});
    ASSERT_TRUE(host->CompleteContainerStart());
    // Left unanswered on purpose, so the adapter is destroyed with a play still waiting.
    started->PlayVideo(Note("success"), Note("fail"));
    // someone else's listeners on the same adverts stay when the adapter takes its own off
    host->LastInterstitialAd()->OnLoad().AddListener([&] { calls.push_back("other load"); });
    host->LastRewardedAd()->OnClose().AddListener([&](bool, int) { calls.push_back("other close"); });
    // Destruction must take off only the adapter's own listeners: removing none would let the
    // events below reach a dead object, and removing all would silence the two added above.
    started.reset();
    host->LastRewardedAd()->ReportClosed(true);
    host->LastInterstitialAd()->ReportError(MiniGameAd::ERROR_NO_HOST, "gone");
    host->LastInterstitialAd()->ReportLoaded();
    // Neither "success" nor "fail" appears, so the waiting play is dropped without an answer.
    EXPECT_EQ(calls, (std::vector<std::string>{"other close", "other load"}));
}
