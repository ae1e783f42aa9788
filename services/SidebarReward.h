#pragma once
// SidebarReward: the rules behind the sidebar bar. A player who has not come in through the
// host's sidebar is invited to visit it; after a launch from the sidebar a one-time gift can be
// taken; afterwards the gift shows as taken. The bar's UI shows ButtonCaption() and hands its
// button presses to PressActionButton.

#include <functional>
#include <string>

class SidebarReward {
public:
    /// Store key (int 1) of a launch from the sidebar, written by the Douyin adapter.
    static constexpr const char* LAUNCH_FROM_SIDEBAR_KEY = "isLaunchFromSidebar";
    /// Store key (int 1) once the gift was taken.
    static constexpr const char* GIFT_KEY = "LaunchFromSidebarGift";
    /// Store key (int 1) set with the gift.
    static constexpr const char* NO_AD_TIME_KEY = "no_ad_time";
    /// Caption while the game was never launched from the sidebar: visit it.
    static constexpr const char* CAPTION_VISIT = "访问侧边栏";
    /// Caption once launched from the sidebar, gift not taken yet.
    static constexpr const char* CAPTION_TAKE_GIFT = "领取奖励";
    /// Caption once the gift was taken.
    static constexpr const char* CAPTION_GIFT_TAKEN = "奖励已领取";

    /// True once the game was launched from the host's sidebar.
    static bool IsLaunchedFromSidebar();
    /// True once the gift was taken.
    static bool IsGiftTaken();
    /// The action button's caption for the stored state.
    static std::string ButtonCaption();
    /// Takes the gift: stores "no_ad_time" = 1 and the gift flag and saves at once. Returns true
    /// when granted now; false (nothing changes) when not launched from the sidebar or taken.
    static bool TakeGift();
    /// Asks the SDK to open the host's sidebar; onRequested runs once the request is made.
    /// Without an SDK (no SDK root yet) it logs a warning and does nothing.
    static void VisitSidebar(std::function<void()> onRequested);
    /// What the action button does for the caption it shows: CAPTION_VISIT runs hidePanel and
    /// VisitSidebar(refreshCaption); CAPTION_TAKE_GIFT takes the gift and runs refreshCaption;
    /// any other caption does nothing. Returns true when something was done.
    static bool PressActionButton(const std::string& caption, const std::function<void()>& hidePanel,
                                  const std::function<void()>& refreshCaption);
};
