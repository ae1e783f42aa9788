#pragma once
// MiniGameHost: the app the game runs inside as a mini-game. It starts the container, tells
// the launch options, makes the advert objects, and checks and opens its sidebar. Every
// callback runs on the main thread and never inside the call that asked for it.

#include "platform/host/HostTypes.h"
#include "platform/host/MiniGameAd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class MiniGameHost {
public:
    /// Called when the container is ready: a result code (0 = fine) and the environment
    /// (empty when the game does not run inside the host).
    using ReadyCallback =
        std::function<void(int code, const std::optional<ContainerEnvironment>& environment)>;

    virtual ~MiniGameHost() = default;

    /// Starts the host container; onReady runs once when it is ready.
    virtual void StartContainer(ReadyCallback onReady) = 0;
    /// The container environment, or empty when the game does not run inside the host.
    virtual std::optional<ContainerEnvironment> Environment() const = 0;
    /// How the game was launched (read at any time; the same for the whole run).
    virtual LaunchOptions GetLaunchOptions() const = 0;
    /// Makes a rewarded-video advert object for an advert unit.
    virtual std::shared_ptr<MiniGameAd> CreateRewardedVideoAd(const std::string& adUnitId) = 0;
    /// Makes an interstitial advert object for an advert unit.
    virtual std::shared_ptr<MiniGameAd> CreateInterstitialAd(const std::string& adUnitId) = 0;
    /// Asks whether the host's sidebar entry is available.
    virtual void CheckScene(SceneCheckCallbacks callbacks) = 0;
    /// Asks the host to open a scene (the sidebar).
    virtual void NavigateToScene(const NavigateOptions& options, NavigateCallbacks callbacks) = 0;

    /// Moves the host's own clock on (overlays, countdowns, queued answers); the HostSystem
    /// calls it once per frame with unscaled seconds.
    virtual void Update(float /*unscaledDeltaSeconds*/) {}
};

} // namespace platform
