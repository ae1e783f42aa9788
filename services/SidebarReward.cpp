/*
 * Decides the sidebar gift from two stored flags: the launch flag opens it and the gift flag
 * closes it. The caption comes from the same flags, and a button press is matched against the
 * caption the button showed, so that text must be passed on unchanged.
 */
#include "services/SidebarReward.h"

#include "platform/engine/Engine.h"
#include "platform/store/Store.h"
#include "services/SdkManager.h"

using platform::Log;
using platform::Store;

bool SidebarReward::IsLaunchedFromSidebar() {
    return Store::GetInt(LAUNCH_FROM_SIDEBAR_KEY, 0) == 1;
}

bool SidebarReward::IsGiftTaken() {
    return Store::GetInt(GIFT_KEY, 0) == 1;
}

std::string SidebarReward::ButtonCaption() {
    if (!IsLaunchedFromSidebar()) return CAPTION_VISIT;
    return IsGiftTaken() ? CAPTION_GIFT_TAKEN : CAPTION_TAKE_GIFT;
}

bool SidebarReward::TakeGift() {
    // the stored state decides, not a caption that may be stale
    if (!IsLaunchedFromSidebar() || IsGiftTaken()) return false;
    Store::SetInt(NO_AD_TIME_KEY, 1);
    Store::SetInt(GIFT_KEY, 1);
    // a gift is given once: it must not be given again after a crash
    Store::Save();
    Log::Info("SDK: sidebar gift taken");
    return true;
}

void SidebarReward::VisitSidebar(std::function<void()> onRequested) {
    IAdSdk* sdk = SdkManager::Instance().Sdk();
    if (!sdk) {
        Log::Warning("SDK: no SDK to open the sidebar with; make the SDK root first");
        return;
    }
    // The failure callback is empty: when the SDK cannot ask the host, onRequested does not run
    // and the caller hears nothing more.
    sdk->NavigateToScene(std::move(onRequested), [] {});
}

bool SidebarReward::PressActionButton(const std::string& caption, const std::function<void()>& hidePanel,
                                      const std::function<void()>& refreshCaption) {
    if (caption == CAPTION_VISIT) {
        // The panel is hidden first, because the SDK may run refreshCaption before VisitSidebar
        // returns.
        if (hidePanel) hidePanel();
        VisitSidebar(refreshCaption);
        return true;
    }
    // TakeGift checks the flags again, so a press on an outdated caption grants nothing, skips the
    // refresh and returns false.
    if (caption == CAPTION_TAKE_GIFT && TakeGift()) {
        if (refreshCaption) refreshCaption();
        return true;
    }
    return false;
}
