#pragma once
// DefaultSdk: the null service of the SDK layer. It shows nothing, logs each call and answers
// success at once, so the game runs where there is no host platform.

#include "services/IAdSdk.h"

#include <string>

class DefaultSdk final : public IAdSdk {
public:
    /// Logs and calls onInitSuccess at once.
    void Init(Action onInitSuccess) override;
    /// Logs, calls onSuccess at once (never onFail) and returns true.
    bool PlayVideo(Action onSuccess, Action onFail) override;
    /// Logs, calls onSuccess at once (never onFail) and returns true.
    bool PlayInterstitial(Action onSuccess, Action onFail) override;
    /// Logs, calls callback(true) at once and returns true.
    bool CheckScene(BoolAction callback) override;
    /// Logs and returns an empty string.
    std::string GetUserId() override;
    /// Logs and calls onSuccess at once.
    void NavigateToScene(Action onSuccess, Action onFail) override;
    /// Logs the scene and query the host passed when the game came to the front.
    void OnDouyinAppShow(const std::string& queryJson, const std::string& refererInfoJson,
                         const std::string& scene, const std::string& launchFrom,
                         const std::string& location);
};
