// The scripted host: it records what the game asked for and answers only when the test says.

#include "tests/platform/host/HostTestWorld.h"

#include <string>
#include <vector>

using namespace platform;

// Fixture for tests where the game side calls through Host::Current() and the test answers through
// the scripted host. Requests stay pending, however many frames pass, until a Complete, Answer,
// Fail or Report call delivers the result inside that call.
class ScriptedHostTest : public HostTestWorld {
protected:
    // Initialised after the base constructor has set up the audio device. Host owns the object;
    // this pointer stays valid while no other host is set.
    ScriptedHost* host = Install(std::make_unique<ScriptedHost>());
};

TEST_F(ScriptedHostTest, RecordsCallsAndStartsTheContainerWhenTold) {
    LaunchOptions launch;
    launch.scene = "021036";
    launch.query = {{"appId", "attr-1"}};
    host->SetLaunchOptions(launch);

    std::vector<std::string> seen;
    Host::Current().StartContainer([&](int code, const std::optional<ContainerEnvironment>& env) {
        seen.push_back(std::to_string(code) + ":" + (env ? env->hostKind : "none"));
    });
    Step(5);
    EXPECT_TRUE(seen.empty()) << "nothing happens until the test completes the start";
    EXPECT_TRUE(host->ContainerStartPending());
    // The code is the test's own choice and reaches the callback unchanged, as the "7:" at the
    // start of the recorded text shows.
    EXPECT_TRUE(host->CompleteContainerStart(7));
    EXPECT_FALSE(host->CompleteContainerStart()) << "the callback runs once";
    EXPECT_EQ(seen, std::vector<std::string>{"7:Douyin"});

    EXPECT_EQ(Host::Current().GetLaunchOptions().query.at("appId"), "attr-1");
    Host::Current().CreateRewardedVideoAd("rv");
    Host::Current().CreateInterstitialAd("ia");
    Host::Current().NavigateToScene({"sidebar", ""}, {});
    // Calls are logged in order as the name followed by its arguments, separated by colons. The
    // last entry ends in a colon because its activity id is empty.
    EXPECT_EQ(host->Calls(),
              (std::vector<std::string>{"StartContainer", "GetLaunchOptions", "CreateRewardedVideoAd:rv",
                                        "CreateInterstitialAd:ia", "NavigateToScene:sidebar:"}));
    // The text need not be a full method name: "Create" counts both advert creations.
    EXPECT_EQ(host->CallCount("Create"), 2);

    // Set before the second start, whose callback then gets no environment.
    host->SetEnvironment(std::nullopt);
    EXPECT_FALSE(Host::Current().Environment().has_value());
    Host::Current().StartContainer(
        [&](int, const std::optional<ContainerEnvironment>& env) { seen.push_back(env ? "env" : "none"); });
    host->CompleteContainerStart();
    EXPECT_EQ(seen.back(), "none");
}

TEST_F(ScriptedHostTest, TheTestDrivesTheAdverts) {
    auto ad = Host::Current().CreateRewardedVideoAd("rv");
    ScriptedAd* scripted = host->LastRewardedAd();
    // The game's advert and the scripted one are the same object, so what the test reports here
    // reaches the listeners added through the game's handle.
    ASSERT_EQ(scripted, ad.get());
    std::vector<std::string> events;
    ad->OnLoad().AddListener([&] { events.push_back("load"); });
    ad->OnError().AddListener(
        [&](int code, const std::string& m) { events.push_back(std::to_string(code) + m); });
    int closeId = ad->OnClose().AddListener([&](bool ended, int count) {
        events.push_back(std::string(ended ? "ended" : "early") + std::to_string(count));
    });

    ad->Load();
    ad->Show();
    EXPECT_EQ(scripted->LoadCount(), 1);
    EXPECT_EQ(scripted->ShowCount(), 1);
    EXPECT_TRUE(ad->IsShowing());
    EXPECT_TRUE(events.empty());
    scripted->ReportLoaded();
    // Without a count the close reports 0, hence "early0" below.
    scripted->ReportClosed(false);
    ad->Show();
    scripted->ReportError(1004, "no fill");
    // An error ends the showing by itself; no close event goes with it, so the list has "1004no
    // fill" and then directly the next showing's "ended2".
    EXPECT_FALSE(ad->IsShowing());
    ad->Show();
    scripted->ReportClosed(true, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"load", "early0", "1004no fill", "ended2"}));

    // a listener taken off hears nothing more
    ad->OnClose().RemoveListener(closeId);
    // The other listeners are still attached, but a close concerns only the removed one, so the
    // list stays at four entries.
    scripted->ReportClosed(true);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(ScriptedHostTest, SceneChecksAndNavigationsWaitForTheirAnswers) {
    std::vector<std::string> answers;
    auto check = [&] {
        Host::Current().CheckScene(
            {[&](bool ok) { answers.push_back(ok ? "yes" : "no"); }, [&] { answers.push_back("complete"); },
             [&](int code, const std::string& m) { answers.push_back(std::to_string(code) + m); }});
    };
    check();
    check();
    EXPECT_EQ(host->PendingSceneChecks(), 2);
    // Each answer uses up one pending check and runs its callbacks at once; no frame is needed.
    EXPECT_TRUE(host->AnswerSceneCheck(false));
    EXPECT_TRUE(host->FailSceneCheck(3, "busy"));
    EXPECT_FALSE(host->AnswerSceneCheck(true)) << "none left";
    // A failed check completes too, so cleanup placed in the completion callback runs either way.
    EXPECT_EQ(answers, (std::vector<std::string>{"no", "complete", "3busy", "complete"}));

    answers.clear();
    NavigateCallbacks callbacks{
        [&] { answers.push_back("opened"); }, [&] { answers.push_back("complete"); },
        [&](int code, const std::string& m) { answers.push_back(std::to_string(code) + m); }};
    Host::Current().NavigateToScene({"sidebar", "act-1"}, callbacks);
    Host::Current().NavigateToScene({"sidebar", ""}, callbacks);
    // Two navigations are waiting and the earlier one is returned, which shows that they are held
    // first in, first out.
    EXPECT_EQ(host->PendingNavigation().activityId, "act-1");
    EXPECT_TRUE(host->AnswerNavigation());
    EXPECT_TRUE(host->FailNavigation(5, "closed"));
    EXPECT_FALSE(host->AnswerNavigation());
    EXPECT_EQ(answers, (std::vector<std::string>{"opened", "complete", "5closed", "complete"}));
}
