#pragma once
// The knobs of the desktop host: what the launch looked like and how the simulated adverts
// and sidebar behave.

#include "platform/host/HostTypes.h"

#include <string>

namespace platform {

/// Settings of a DesktopHost; the app fills them from the command line.
struct DesktopHostSettings {
    /// The launch options the host reports (scene "021036" simulates a sidebar launch).
    LaunchOptions launchOptions;
    /// When true the game runs "outside the host": the container environment is unset.
    bool noHost = false;
    /// When true every advert fails to load and to show with ERROR_NO_FILL.
    bool adFail = false;
    /// Seconds a rewarded video runs before it counts as watched (a real video is 15-30 s;
    /// 5 keeps desktop play short).
    float rewardedVideoSeconds = 5.f;
    /// Seconds the sidebar overlay stays up after a navigation.
    float sidebarSeconds = 1.5f;
    /// The answer of the sidebar scene check inside the host.
    bool sidebarAvailable = true;
    /// The host kind of the container environment.
    std::string hostKind = "desktop";
    /// Sort order of the overlay canvas: above every screen and the game's own pop-ups.
    int overlaySortOrder = 30000;
};

} // namespace platform
