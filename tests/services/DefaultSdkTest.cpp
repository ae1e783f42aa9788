// The do-nothing SDK: every call answers success at once and never fails.

#include "services/DefaultSdk.h"
#include "tests/support/WorldTest.h"

#include <string>
#include <vector>

using namespace platform;

// Checks that DefaultSdk runs its callbacks synchronously: results are read right after the calls,
// with no frame stepped in between. Note builds an action that appends its label to the shared
// calls list, so one comparison shows which callbacks ran and in what order.
class DefaultSdkTest : public WorldTest {
protected:
    DefaultSdk sdk;
    std::vector<std::string> calls;
    IAdSdk::Action Note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }
};

TEST_F(DefaultSdkTest, PlayVideoGrantsBeforeReturningAndNeverFails) {
    LogCapture log;
    bool granted = false;
    bool result = sdk.PlayVideo([&] { granted = true; }, Note("fail"));
    EXPECT_TRUE(granted) << "onSuccess has run by the time PlayVideo returns";
    EXPECT_TRUE(result);
    // Only the failure callback writes to this list here, so an empty list means it did not run.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(log.Count("DefaultSDK: PlayVideo called. Simulating success."), 1);
}

TEST_F(DefaultSdkTest, EveryOtherCallAnswersSuccessAtOnce) {
    LogCapture log;
    sdk.Init(Note("init"));
    EXPECT_TRUE(sdk.PlayInterstitial(Note("inter"), Note("fail")));
    std::vector<bool> answers;
    EXPECT_TRUE(sdk.CheckScene([&](bool available) { answers.push_back(available); }));
    sdk.NavigateToScene(Note("navigate"), Note("fail"));
    EXPECT_EQ(sdk.GetUserId(), "");
    // Comparing the whole list pins the order and also rules out the "fail" label, which was
    // handed to two of these calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "inter", "navigate"}));
    EXPECT_EQ(answers, std::vector<bool>{true});
    for (const char* line : {"DefaultSDK: Init called. Simulating success.",
                             "DefaultSDK: PlayInterstitial called. Simulating success.",
                             "DefaultSDK: CheckScene called. Simulating 'true' (supported).",
                             "DefaultSDK: NavigateToScene called. Simulating success.",
                             "DefaultSDK: GetUserId called. Returning empty string."})
        EXPECT_EQ(log.Count(line), 1) << line;
}

// The calls without a checked result pass simply by returning: invoking an empty callback would
// break the test.
TEST_F(DefaultSdkTest, EmptyCallbacksAreSkipped) {
    sdk.Init({});
    EXPECT_TRUE(sdk.PlayVideo({}, {}));
    EXPECT_TRUE(sdk.PlayInterstitial({}, {}));
    EXPECT_TRUE(sdk.CheckScene({}));
    sdk.NavigateToScene({}, {});
}

TEST_F(DefaultSdkTest, AppShowLogsSceneAndQuery) {
    LogCapture log;
    // The logged query is the first argument and the scene is the third.
    sdk.OnDouyinAppShow("{\"a\":1}", "{}", "021036", "", "");
    EXPECT_EQ(log.Count("DefaultSDK: OnDouyinAppShow: scene=021036, query={\"a\":1}"), 1);
}
