#pragma once
// MiniGameAd: an advert object made by the host (a rewarded video or an interstitial). The game
// makes one per advert unit, loads it, and shows it as often as it likes; the host reports
// through the events, always on the main thread and never inside Load or Show.

#include "platform/ui/UiEvent.h"

#include <string>

namespace platform {

/// The two kinds of advert the host shows.
enum class AdKind { RewardedVideo, Interstitial };

class MiniGameAd {
public:
    /// Error code of an advert that has nothing to show (the host's "no fill").
    static constexpr int ERROR_NO_FILL = 1004;
    /// Error code of a Show while another advert is on screen.
    static constexpr int ERROR_ALREADY_SHOWING = 1007;
    /// Error code of an advert whose host has gone.
    static constexpr int ERROR_NO_HOST = 1001;

    /// Makes an advert object of a kind for an advert unit.
    MiniGameAd(AdKind kind, std::string adUnitId) : kind_(kind), adUnitId_(std::move(adUnitId)) {}
    virtual ~MiniGameAd() = default;
    MiniGameAd(const MiniGameAd&) = delete;
    MiniGameAd& operator=(const MiniGameAd&) = delete;

    /// Rewarded video or interstitial.
    AdKind Kind() const { return kind_; }
    /// The advert unit it was made for.
    const std::string& AdUnitId() const { return adUnitId_; }

    /// Asks the host for an advert; OnLoad or OnError follows.
    virtual void Load() = 0;
    /// Shows the advert (loading it first when needed); OnClose follows when the player closes
    /// it, OnError when it cannot show.
    virtual void Show() = 0;
    /// True once an advert is loaded and ready to show.
    virtual bool IsLoaded() const = 0;
    /// True while the advert is on screen.
    virtual bool IsShowing() const = 0;

    /// An advert was loaded.
    UiEvent<>& OnLoad() { return onLoad_; }
    /// Loading or showing failed: the host's code and message.
    UiEvent<int, const std::string&>& OnError() { return onError_; }
    /// The advert was closed: isEnded is true when a rewarded video was watched to its end
    /// (always true for an interstitial), count is how many videos were watched to the end.
    UiEvent<bool, int>& OnClose() { return onClose_; }

protected:
    UiEvent<> onLoad_;
    UiEvent<int, const std::string&> onError_;
    UiEvent<bool, int> onClose_;

private:
    AdKind kind_;
    std::string adUnitId_;
};

} // namespace platform
