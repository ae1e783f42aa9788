#pragma once
// ScriptedHost: a host for tests. It records every call in order, reports the launch options
// and environment the test set, and answers nothing on its own: the test completes the
// container start, answers the sidebar requests and drives the advert objects.

#include "platform/host/MiniGameHost.h"
#include "platform/host/ScriptedAd.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ScriptedHost final : public MiniGameHost {
public:
    /// A host inside a container of kind "Douyin", with empty launch options.
    ScriptedHost();

    void StartContainer(ReadyCallback onReady) override;
    std::optional<ContainerEnvironment> Environment() const override;
    LaunchOptions GetLaunchOptions() const override;
    std::shared_ptr<MiniGameAd> CreateRewardedVideoAd(const std::string& adUnitId) override;
    std::shared_ptr<MiniGameAd> CreateInterstitialAd(const std::string& adUnitId) override;
    void CheckScene(SceneCheckCallbacks callbacks) override;
    void NavigateToScene(const NavigateOptions& options, NavigateCallbacks callbacks) override;

    /// Every call so far, oldest first: "StartContainer", "Environment", "GetLaunchOptions",
    /// "CreateRewardedVideoAd:<unit>", "CreateInterstitialAd:<unit>", "CheckScene",
    /// "NavigateToScene:<scene>:<activityId>".
    const std::vector<std::string>& Calls() const { return calls_; }
    /// How many recorded calls start with this text.
    int CallCount(const std::string& prefix) const;
    /// Forgets the recorded calls.
    void ClearCalls() { calls_.clear(); }

    /// Sets the environment reported (empty: not inside the host).
    void SetEnvironment(std::optional<ContainerEnvironment> environment) {
        environment_ = std::move(environment);
    }
    /// Sets the launch options reported.
    void SetLaunchOptions(LaunchOptions options) { launchOptions_ = std::move(options); }

    /// True while a container start waits for CompleteContainerStart.
    bool ContainerStartPending() const { return static_cast<bool>(onReady_); }
    /// Runs the waiting container callback with a code and the current environment; false
    /// when none waits.
    bool CompleteContainerStart(int code = 0);

    /// The rewarded-video adverts made so far, oldest first.
    const std::vector<std::shared_ptr<ScriptedAd>>& RewardedAds() const { return rewarded_; }
    /// The interstitial adverts made so far, oldest first.
    const std::vector<std::shared_ptr<ScriptedAd>>& InterstitialAds() const { return interstitials_; }
    /// The newest rewarded-video advert, or null.
    ScriptedAd* LastRewardedAd() const { return rewarded_.empty() ? nullptr : rewarded_.back().get(); }
    /// The newest interstitial advert, or null.
    ScriptedAd* LastInterstitialAd() const {
        return interstitials_.empty() ? nullptr : interstitials_.back().get();
    }

    /// Scene checks waiting for an answer.
    int PendingSceneChecks() const { return static_cast<int>(sceneChecks_.size()); }
    /// Answers the oldest scene check: success(available), then complete; false when none waits.
    bool AnswerSceneCheck(bool available);
    /// Fails the oldest scene check: error(code, message), then complete; false when none waits.
    bool FailSceneCheck(int code, const std::string& message);

    /// Navigation requests waiting for an answer.
    int PendingNavigations() const { return static_cast<int>(navigations_.size()); }
    /// The options of the oldest waiting navigation (default options when none waits).
    NavigateOptions PendingNavigation() const;
    /// Answers the oldest navigation: success, then complete; false when none waits.
    bool AnswerNavigation();
    /// Fails the oldest navigation: error(code, message), then complete; false when none waits.
    bool FailNavigation(int code, const std::string& message);

private:
    mutable std::vector<std::string> calls_;
    std::optional<ContainerEnvironment> environment_;
    LaunchOptions launchOptions_;
    ReadyCallback onReady_;
    std::vector<std::shared_ptr<ScriptedAd>> rewarded_;
    std::vector<std::shared_ptr<ScriptedAd>> interstitials_;
    std::vector<SceneCheckCallbacks> sceneChecks_;
    std::vector<std::pair<NavigateOptions, NavigateCallbacks>> navigations_;
};

} // namespace platform
