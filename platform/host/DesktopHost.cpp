/*
 * Simulates the container, adverts and sidebar with a queue of delayed answers and two timers.
 * Later stamps an action with the current frame number, and Update runs the actions stamped in
 * earlier frames before it advances the reward countdown and the sidebar timer. ShowAd opens the
 * overlay and mutes the sound; CloseAd, reached from the close control, from Update or from a
 * caller, undoes both and reports the outcome. Adverts are held weakly here, so whoever asked for
 * one must keep its shared pointer.
 */
#include "platform/host/DesktopHost.h"

#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/host/HostSystem.h"

#include <cmath>

namespace platform {

DesktopHost::DesktopHost(DesktopHostSettings settings) : settings_(std::move(settings)) {
    // Written as a negated comparison so that NaN is replaced too.
    if (!(settings_.rewardedVideoSeconds > 0)) {
        Log::Warning("HOST: rewarded video length must be positive; using 5 seconds");
        settings_.rewardedVideoSeconds = 5.f;
    }
}

DesktopHost::~DesktopHost() {
    // Takes the overlay down and restores the sound without calling the advert's close handler.
    if (ShowingAd()) {
        adOverlay_.Close();
        Audio::SetMuted(mutedBefore_);
    }
    sidebarOverlay_.Close();
    for (auto& weak : ads_)
        if (auto ad = weak.lock()) {
            // The game may hold the advert longer than the host lives; the null pointer turns
            // later Load and Show calls into warnings.
            ad->host_ = nullptr;
            ad->showing_ = false;
        }
}

// Queues an action and makes sure a HostSystem exists to drive Update. An action queued in frame
// 10 waits for an Update in frame 11 or later, even if another Update still runs in frame 10.
void DesktopHost::Later(std::function<void()> action) {
    if (!HostSystem::Ensure())
        Log::Warning("HOST: no world is running; the desktop host answers once one runs");
    // answers come on the next frame that starts after this call
    queue_.push_back({Time::FrameCount(), std::move(action)});
}

void DesktopHost::StartContainer(ReadyCallback onReady) {
    Log::Info("HOST: starting the desktop container");
    Later([this, onReady = std::move(onReady)] {
        if (onReady) onReady(0, Environment());
    });
}

std::optional<ContainerEnvironment> DesktopHost::Environment() const {
    if (settings_.noHost) return std::nullopt;
    return ContainerEnvironment{settings_.hostKind};
}

std::shared_ptr<DesktopAd> DesktopHost::MakeAd(AdKind kind, const std::string& adUnitId) {
    auto ad = std::make_shared<DesktopAd>(this, kind, adUnitId);
    // Dropping expired entries at each creation keeps the list from growing with every advert ever
    // made.
    std::erase_if(ads_, [](auto& weak) { return weak.expired(); });
    ads_.push_back(ad);
    return ad;
}

std::shared_ptr<MiniGameAd> DesktopHost::CreateRewardedVideoAd(const std::string& adUnitId) {
    return MakeAd(AdKind::RewardedVideo, adUnitId);
}

std::shared_ptr<MiniGameAd> DesktopHost::CreateInterstitialAd(const std::string& adUnitId) {
    return MakeAd(AdKind::Interstitial, adUnitId);
}

// Holds the advert weakly, so one released before the answer is due simply gets no event.
void DesktopHost::FailLater(DesktopAd& ad, int code, std::string message) {
    Later([weak = ad.weak_from_this(), code, message = std::move(message)] {
        if (auto ad = weak.lock()) ad->onError_.Invoke(code, message);
    });
}

void DesktopHost::LoadAd(DesktopAd& ad) {
    if (settings_.adFail) {
        FailLater(ad, MiniGameAd::ERROR_NO_FILL, "no advert to show (ad-fail mode)");
        return;
    }
    Later([weak = ad.weak_from_this()] {
        if (auto ad = weak.lock()) {
            ad->loaded_ = true;
            ad->onLoad_.Invoke();
        }
    });
}

void DesktopHost::ShowAd(DesktopAd& ad) {
    if (settings_.adFail) {
        FailLater(ad, MiniGameAd::ERROR_NO_FILL, "no advert to show (ad-fail mode)");
        return;
    }
    if (MiniGameAd* current = ShowingAd()) {
        if (current == &ad) {
            Log::Warning("HOST: Show on an advert that is already on screen is ignored");
            return;
        }
        FailLater(ad, MiniGameAd::ERROR_ALREADY_SHOWING, "another advert is on screen");
        return;
    }
    // the overlay's objects go at the end of a frame, possibly after this host: check it is alive
    std::weak_ptr<bool> alive = alive_;
    // With no world running this overlay comes back already closed. The advert still counts as
    // showing until the next Update notices and closes it.
    adOverlay_ = HostOverlay::Advert(ad.Kind(), settings_.overlaySortOrder, [this, alive] {
        if (!alive.expired()) CloseAd();
    });
    HostSystem::Ensure();
    // a real host loads before it shows; the desktop one always has an advert at hand
    ad.loaded_ = true;
    ad.showing_ = true;
    showing_ = ad.weak_from_this();
    // An interstitial has no countdown and counts as watched from the start, so closing it reports
    // (true, 1).
    watchedToEnd_ = ad.Kind() == AdKind::Interstitial;
    remainingSeconds_ = ad.Kind() == AdKind::RewardedVideo ? settings_.rewardedVideoSeconds : 0.f;
    // Saved before muting, so a game that was already muted stays muted after the advert.
    mutedBefore_ = Audio::Muted();
    Audio::SetMuted(true);
    UpdateMessage();
    Log::Info("HOST: showing " +
              std::string(ad.Kind() == AdKind::RewardedVideo ? "rewarded video" : "interstitial") + " " +
              ad.AdUnitId());
}

// Returns a raw pointer that does not keep the advert alive.
MiniGameAd* DesktopHost::ShowingAd() const {
    auto ad = showing_.lock();
    return ad && ad->showing_ ? ad.get() : nullptr;
}

bool DesktopHost::CloseAd() {
    auto ad = showing_.lock();
    if (!ad || !ad->showing_) return false;
    // take everything down before the game hears of it: its handler may show the next advert
    ad->showing_ = false;
    showing_.reset();
    adOverlay_.Close();
    remainingSeconds_ = 0;
    Audio::SetMuted(mutedBefore_);
    // A 5-second video closed after 3 seconds reports (false, 0); closed after the countdown it
    // reports (true, 1).
    bool ended = watchedToEnd_;
    ad->onClose_.Invoke(ended, ended ? 1 : 0);
    return true;
}

void DesktopHost::CheckScene(SceneCheckCallbacks callbacks) {
    // Decided at the time of the call; only the answer is delayed.
    bool available = !settings_.noHost && settings_.sidebarAvailable;
    Later([callbacks = std::move(callbacks), available] {
        if (callbacks.success) callbacks.success(available);
        if (callbacks.complete) callbacks.complete();
    });
}

void DesktopHost::NavigateToScene(const NavigateOptions& options, NavigateCallbacks callbacks) {
    std::string refusal;
    if (settings_.noHost)
        refusal = "not running inside the host";
    else if (options.scene != "sidebar")
        refusal = "unknown scene '" + options.scene + "'";
    Later([this, callbacks = std::move(callbacks), refusal] {
        if (!refusal.empty()) {
            if (callbacks.error) callbacks.error(MiniGameAd::ERROR_NO_HOST, refusal);
        } else {
            // A second navigation replaces a panel that is still up and restarts its timer.
            sidebarOverlay_.Close();
            sidebarOverlay_ = HostOverlay::Sidebar(settings_.overlaySortOrder);
            sidebarSecondsLeft_ = settings_.sidebarSeconds;
            if (callbacks.success) callbacks.success();
        }
        if (callbacks.complete) callbacks.complete();
    });
}

// Rounds the countdown up: 4.2 seconds left reads "Reward in 5 s", and 0.1 still reads 1.
void DesktopHost::UpdateMessage() {
    auto ad = showing_.lock();
    if (!ad) return;
    if (ad->Kind() == AdKind::Interstitial)
        adOverlay_.SetMessage("Close the advert to go on");
    else if (watchedToEnd_)
        adOverlay_.SetMessage("Reward granted");
    else
        adOverlay_.SetMessage("Reward in " + std::to_string(static_cast<int>(std::ceil(remainingSeconds_))) +
                              " s");
}

void DesktopHost::Update(float unscaledDeltaSeconds) {
    // queued answers of earlier frames; answers may queue more, which wait for a later frame
    int64_t frame = Time::FrameCount();
    // Due actions are moved out before any runs, because an action may call Later and grow queue_,
    // which would invalidate the iterator. They keep the order they were queued in.
    std::vector<Queued> due;
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->afterFrame < frame) {
            due.push_back(std::move(*it));
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& q : due)
        q.action();

    // the countdown of a rewarded video
    if (ShowingAd() && !watchedToEnd_) {
        // With 0.3 seconds left and a step of 0.5 this clamps to 0, and the video counts as
        // watched in the same Update.
        remainingSeconds_ = std::max(0.f, remainingSeconds_ - unscaledDeltaSeconds);
        if (remainingSeconds_ <= 0) watchedToEnd_ = true;
        UpdateMessage();
    }
    // an overlay destroyed by a scene change or a world going away reads as closed
    if (ShowingAd() && !adOverlay_.IsOpen()) {
        Log::Warning("HOST: the advert overlay was destroyed from outside; closing the advert");
        CloseAd();
    }

    if (sidebarOverlay_.IsOpen()) {
        // A panel opened by an action above already loses this step: 1.5 seconds at 0.5 per Update
        // closes it in the third Update, counting the one that opened it.
        sidebarSecondsLeft_ -= unscaledDeltaSeconds;
        if (sidebarSecondsLeft_ <= 0) sidebarOverlay_.Close();
    }
}

} // namespace platform
