// The sidebar bar's rules: the caption from the stored flags, the one-time gift and the visit.

#include "services/SidebarReward.h"
#include "services/SDKRoot.h"
#include "services/TTSdk.h"
#include "tests/services/SdkTestWorld.h"

#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;

// Checks what the sidebar button says and does, from two flags in the store: whether the game was
// launched from the sidebar and whether the gift was taken. StartSdk scripts the launch scene,
// makes the SDK root and completes the host start, after which the flags reflect that launch.
// Tests then press the button with a caption and record the hide and refresh callbacks in calls,
// whose order and content show which branch ran. Some tests leave out part of the start to see how
// a press behaves too early.
class SidebarRewardTest : public SdkTestWorld {
protected:
    /// Makes the SDK root and completes the host start, launched from a scene.
    void StartSdk(const std::string& scene) {
        LaunchOptions launch;
        launch.scene = scene;
        host->SetLaunchOptions(launch);
        SDKRoot::EnsureRoot(nullptr);
        // A failed assertion here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(host->CompleteContainerStart());
    }
    std::vector<std::string> calls;
};

TEST_F(SidebarRewardTest, CaptionFollowsTheStoredFlags) {
    struct Case {
        int launched;
        int gift;
        const char* caption;
    };
    // Only a launch flag of exactly 1 counts, so 2 reads as no sidebar launch. The gift flag
    // matters only after such a launch: 0/1 still offers the visit.
    const Case cases[] = {
        {0, 0, "访问侧边栏"}, {0, 1, "访问侧边栏"}, {1, 0, "领取奖励"},
        {1, 1, "奖励已领取"}, {2, 0, "访问侧边栏"},
    };
    for (const Case& c : cases) {
        Store::SetInt("isLaunchFromSidebar", c.launched);
        Store::SetInt("LaunchFromSidebarGift", c.gift);
        EXPECT_EQ(SidebarReward::ButtonCaption(), c.caption) << c.launched << "/" << c.gift;
    }
}

TEST_F(SidebarRewardTest, AFreshInstallVisitsTheSidebarAndRefreshesAtOnce) {
    StartSdk("011001");
    std::string caption = SidebarReward::ButtonCaption();
    EXPECT_EQ(caption, "访问侧边栏");
    bool done = SidebarReward::PressActionButton(
        caption, [&] { calls.push_back("hide"); },
        [&] { calls.push_back("refresh:" + SidebarReward::ButtonCaption()); });
    EXPECT_TRUE(done);
    // The refresh still reads the visit caption, because asking for the sidebar changes neither
    // flag.
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "refresh:访问侧边栏"}));
    EXPECT_EQ(host->CallCount("NavigateToScene:sidebar:"), 1);
    EXPECT_FALSE(Store::HasKey("no_ad_time"));
}

TEST_F(SidebarRewardTest, AfterASidebarLaunchTheGiftIsTakenOnce) {
    StartSdk("021036");
    std::string caption = SidebarReward::ButtonCaption();
    ASSERT_EQ(caption, "领取奖励");
    // The caption is read when refresh is called, so it shows whether the flags were already
    // stored by then.
    auto refresh = [&] { calls.push_back(SidebarReward::ButtonCaption()); };
    EXPECT_TRUE(SidebarReward::PressActionButton(
        caption, [&] { calls.push_back("hide"); }, refresh));
    EXPECT_EQ(Store::GetInt("no_ad_time"), 1);
    EXPECT_EQ(Store::GetInt("LaunchFromSidebarGift"), 1);
    // There is no "hide" entry: taking the gift leaves the panel open and only refreshes it, with
    // the taken caption already in force.
    EXPECT_EQ(calls, std::vector<std::string>{"奖励已领取"});

    // pressing again, with the new caption or a stale one, gives nothing more
    EXPECT_FALSE(SidebarReward::PressActionButton("奖励已领取", {}, refresh));
    // The stale caption still selects the gift branch, so it is the stored flag that has to refuse
    // the second gift.
    EXPECT_FALSE(SidebarReward::PressActionButton("领取奖励", {}, refresh));
    EXPECT_FALSE(SidebarReward::TakeGift());
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(host->CallCount("NavigateToScene"), 0);
}

// The caption only picks the action; the launch flag in the store decides whether the gift is
// given, and a refusal writes no key and skips the refresh.
TEST_F(SidebarRewardTest, AStaleGiftCaptionWithoutASidebarLaunchGivesNothing) {
    EXPECT_FALSE(SidebarReward::PressActionButton("领取奖励", {}, [&] { calls.push_back("refresh"); }));
    EXPECT_FALSE(Store::HasKey("LaunchFromSidebarGift"));
    EXPECT_FALSE(Store::HasKey("no_ad_time"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(SidebarRewardTest, TheGiftIsOnDiskAtOnce) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("knockabout-sidebar-gift-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // The folder was just removed, so opening the store here also depends on it being created
    // again.
    ASSERT_TRUE(Store::Open(dir / "prefs.db"));
    Store::SetInt("isLaunchFromSidebar", 1);
    EXPECT_TRUE(SidebarReward::TakeGift());
    EXPECT_FALSE(Store::HasUnsavedChanges());
    // Closed before its folder is deleted, so no open database is left behind.
    Store::Close();
    std::filesystem::remove_all(dir);
}

TEST_F(SidebarRewardTest, VisitingBeforeTheSdkExistsIsLoggedAndSkipped) {
    LogCapture log;
    // The press counts as handled and hides the panel even though no SDK can take the request, but
    // the refresh is left out.
    EXPECT_TRUE(SidebarReward::PressActionButton(
        "访问侧边栏", [&] { calls.push_back("hide"); }, [&] { calls.push_back("refresh"); }));
    EXPECT_EQ(calls, std::vector<std::string>{"hide"});
    EXPECT_EQ(log.Count(LogLevel::Warning, "no SDK to open the sidebar with"), 1);
    // An unknown caption matches no action, so the empty callbacks are not needed.
    EXPECT_EQ(SidebarReward::PressActionButton("something else", {}, {}), false);
}

TEST_F(SidebarRewardTest, VisitingBeforeTheHostIsReadyDoesNotRefresh) {
    // The root exists, but the container start is not completed, which sets this case apart from
    // having no SDK.
    SDKRoot::EnsureRoot(nullptr);
    SidebarReward::VisitSidebar([&] { calls.push_back("refresh"); });
    EXPECT_TRUE(calls.empty()) << "the adapter refuses before the container is ready";
    EXPECT_EQ(host->PendingNavigations(), 0);
}
