#pragma once
// DesktopAd: an advert object of the desktop host. Loading and showing go through the host,
// which draws the advert as an overlay; once the host is gone the advert reports errors.

#include "platform/host/MiniGameAd.h"

#include <memory>

namespace platform {

class DesktopHost;

class DesktopAd final : public MiniGameAd, public std::enable_shared_from_this<DesktopAd> {
public:
    /// An advert of a kind for a unit, shown by this host.
    DesktopAd(DesktopHost* host, AdKind kind, std::string adUnitId)
        : MiniGameAd(kind, std::move(adUnitId)), host_(host) {}

    /// Asks the host for an advert; OnLoad (or OnError in ad-fail mode) follows next frame.
    void Load() override;
    /// Opens the overlay; OnClose follows when the player closes it.
    void Show() override;
    bool IsLoaded() const override { return loaded_; }
    bool IsShowing() const override { return showing_; }

private:
    friend class DesktopHost;
    DesktopHost* host_; // cleared when the host goes
    bool loaded_ = false;
    bool showing_ = false;
};

} // namespace platform
