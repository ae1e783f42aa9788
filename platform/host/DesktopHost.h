#pragma once
// DesktopHost: the mini-game host simulated on the desktop. The container is ready on the next
// frame; the launch options come from the settings (the command line); a rewarded video is a
// full-screen overlay with a countdown and a close control that works at any time (closing
// before the countdown ends reports isEnded = false); an interstitial is an overlay with a
// close control; navigating to the sidebar shows a small panel for a moment. The game's sound
// is muted while an advert shows. Answers come on a later frame, never inside the call; the
// host gets its frames (through HostSystem) once it is installed with Host::Set.

#include "platform/host/DesktopAd.h"
#include "platform/host/DesktopHostSettings.h"
#include "platform/host/HostOverlay.h"
#include "platform/host/MiniGameHost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class DesktopHost final : public MiniGameHost {
public:
    /// A desktop host with these settings.
    explicit DesktopHost(DesktopHostSettings settings = {});
    /// Closes any overlay (restoring the sound) and cuts its adverts loose.
    ~DesktopHost() override;

    /// The settings it was made with.
    const DesktopHostSettings& Settings() const { return settings_; }

    void StartContainer(ReadyCallback onReady) override;
    /// The host kind from the settings, or empty in no-host mode.
    std::optional<ContainerEnvironment> Environment() const override;
    LaunchOptions GetLaunchOptions() const override { return settings_.launchOptions; }
    std::shared_ptr<MiniGameAd> CreateRewardedVideoAd(const std::string& adUnitId) override;
    std::shared_ptr<MiniGameAd> CreateInterstitialAd(const std::string& adUnitId) override;
    /// Answers next frame: the settings' availability inside the host, false in no-host mode.
    void CheckScene(SceneCheckCallbacks callbacks) override;
    /// Next frame: shows the sidebar panel and reports success; an error in no-host mode or
    /// for a scene other than "sidebar".
    void NavigateToScene(const NavigateOptions& options, NavigateCallbacks callbacks) override;
    void Update(float unscaledDeltaSeconds) override;

    /// The advert on screen, or null.
    MiniGameAd* ShowingAd() const;
    /// Seconds left on the rewarded video's countdown (0 when none runs).
    float RemainingSeconds() const { return remainingSeconds_; }
    /// The advert overlay (closed when no advert shows).
    const HostOverlay& AdOverlay() const { return adOverlay_; }
    /// The sidebar panel (closed when not shown).
    const HostOverlay& SidebarOverlay() const { return sidebarOverlay_; }
    /// Closes the advert on screen as its close control would; false when none shows.
    bool CloseAd();

    // Used by DesktopAd.
    void LoadAd(DesktopAd& ad);
    void ShowAd(DesktopAd& ad);

private:
    struct Queued {
        int64_t afterFrame;
        std::function<void()> action;
    };
    void Later(std::function<void()> action);
    std::shared_ptr<DesktopAd> MakeAd(AdKind kind, const std::string& adUnitId);
    void FailLater(DesktopAd& ad, int code, std::string message);
    void UpdateMessage();

    DesktopHostSettings settings_;
    std::vector<Queued> queue_;
    std::vector<std::weak_ptr<DesktopAd>> ads_;
    std::weak_ptr<DesktopAd> showing_;
    HostOverlay adOverlay_;
    HostOverlay sidebarOverlay_;
    float remainingSeconds_ = 0;
    float sidebarSecondsLeft_ = 0;
    bool watchedToEnd_ = false;
    bool mutedBefore_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // for callbacks that may outlive the host
};

} // namespace platform
