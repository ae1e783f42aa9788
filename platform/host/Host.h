#pragma once
// platform/host: the mini-game host the game runs inside. The game reaches it as
// Host::Current(): container start, launch options, rewarded-video and interstitial advert
// objects, the sidebar scene check and navigation. DesktopHost simulates all of it on screen
// (advert overlays with a countdown and a close button, launch options from the command line);
// ScriptedHost lets tests decide every answer. Built on platform/engine, platform/ui and
// platform/audio.

#include "platform/host/DesktopHost.h"
#include "platform/host/HostOptions.h"
#include "platform/host/HostSystem.h"
#include "platform/host/HostTypes.h"
#include "platform/host/MiniGameAd.h"
#include "platform/host/MiniGameHost.h"
#include "platform/host/ScriptedHost.h"

#include <memory>

namespace platform {

class Host {
public:
    /// The host the game talks to; when none was set, a desktop host with default settings
    /// is made (with a warning) so the game keeps running.
    static MiniGameHost& Current();
    /// Installs the host for the rest of the run (null removes it); the old one is destroyed.
    static void Set(std::unique_ptr<MiniGameHost> host);
    /// The installed host, or null; never makes one.
    static MiniGameHost* Installed();
    /// Gives the installed host its frame (HostSystem calls this). A host replaced from inside
    /// its own Update (a callback calling Set) is destroyed once that Update has returned.
    static void UpdateInstalled(float unscaledDeltaSeconds);
};

} // namespace platform
