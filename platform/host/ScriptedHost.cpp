/*
 * Records the game's requests as text and holds their callbacks until the test answers them. Scene
 * checks and navigations wait in separate lists answered from the front, while a container start
 * has a single slot. Each answering method takes its entry out of storage before running a
 * callback, so that callback can make a new request without disturbing the one being answered.
 */
#include "platform/host/ScriptedHost.h"

#include "platform/engine/Log.h"

namespace platform {

ScriptedHost::ScriptedHost() : environment_(ContainerEnvironment{"Douyin"}) {}

void ScriptedHost::StartContainer(ReadyCallback onReady) {
    calls_.push_back("StartContainer");
    if (onReady_)
        Log::Warning("HOST: StartContainer while a start is pending; the first callback is dropped");
    // Assigning an empty callback leaves nothing pending, so CompleteContainerStart would then
    // return false.
    onReady_ = std::move(onReady);
}

std::optional<ContainerEnvironment> ScriptedHost::Environment() const {
    // The list is mutable so that const queries like this one can be recorded too.
    calls_.push_back("Environment");
    return environment_;
}

LaunchOptions ScriptedHost::GetLaunchOptions() const {
    calls_.push_back("GetLaunchOptions");
    return launchOptions_;
}

std::shared_ptr<MiniGameAd> ScriptedHost::CreateRewardedVideoAd(const std::string& adUnitId) {
    calls_.push_back("CreateRewardedVideoAd:" + adUnitId);
    // The list shares ownership with the caller, so the test can still drive an advert after the
    // game has dropped its pointer.
    rewarded_.push_back(std::make_shared<ScriptedAd>(AdKind::RewardedVideo, adUnitId));
    return rewarded_.back();
}

std::shared_ptr<MiniGameAd> ScriptedHost::CreateInterstitialAd(const std::string& adUnitId) {
    calls_.push_back("CreateInterstitialAd:" + adUnitId);
    interstitials_.push_back(std::make_shared<ScriptedAd>(AdKind::Interstitial, adUnitId));
    return interstitials_.back();
}

void ScriptedHost::CheckScene(SceneCheckCallbacks callbacks) {
    calls_.push_back("CheckScene");
    sceneChecks_.push_back(std::move(callbacks));
}

void ScriptedHost::NavigateToScene(const NavigateOptions& options, NavigateCallbacks callbacks) {
    // An empty activity id still leaves the last colon: default options record
    // "NavigateToScene:sidebar:".
    calls_.push_back("NavigateToScene:" + options.scene + ":" + options.activityId);
    navigations_.emplace_back(options, std::move(callbacks));
}

int ScriptedHost::CallCount(const std::string& prefix) const {
    int n = 0;
    // The prefix "CreateRewardedVideoAd:" counts that call for all units, and an empty prefix
    // counts every recorded call.
    for (auto& call : calls_)
        if (call.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

bool ScriptedHost::CompleteContainerStart(int code) {
    if (!onReady_) return false;
    // the callback may start the container again: take it out first
    ReadyCallback callback = std::move(onReady_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly before the
    // pending check can be read again.
    onReady_ = nullptr;
    callback(code, environment_);
    return true;
}

bool ScriptedHost::AnswerSceneCheck(bool available) {
    if (sceneChecks_.empty()) return false;
    SceneCheckCallbacks c = std::move(sceneChecks_.front());
    // Erasing first means PendingSceneChecks no longer counts this check inside its callbacks, and
    // a callback that adds a check cannot invalidate what is being run.
    sceneChecks_.erase(sceneChecks_.begin());
    if (c.success) c.success(available);
    if (c.complete) c.complete();
    return true;
}

bool ScriptedHost::FailSceneCheck(int code, const std::string& message) {
    if (sceneChecks_.empty()) return false;
    SceneCheckCallbacks c = std::move(sceneChecks_.front());
    sceneChecks_.erase(sceneChecks_.begin());
    if (c.error) c.error(code, message);
    if (c.complete) c.complete();
    return true;
}

NavigateOptions ScriptedHost::PendingNavigation() const {
    return navigations_.empty() ? NavigateOptions{} : navigations_.front().first;
}

bool ScriptedHost::AnswerNavigation() {
    if (navigations_.empty()) return false;
    NavigateCallbacks c = std::move(navigations_.front().second);
    // The options go with the entry, so inside the callbacks PendingNavigation already describes
    // the next request.
    navigations_.erase(navigations_.begin());
    if (c.success) c.success();
    if (c.complete) c.complete();
    return true;
}

bool ScriptedHost::FailNavigation(int code, const std::string& message) {
    if (navigations_.empty()) return false;
    NavigateCallbacks c = std::move(navigations_.front().second);
    navigations_.erase(navigations_.begin());
    if (c.error) c.error(code, message);
    if (c.complete) c.complete();
    return true;
}

} // namespace platform
