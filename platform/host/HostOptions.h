#pragma once
// The command-line options of the desktop host and their conversion into its settings; the
// app declares the flags (--launch-scene SCENE, repeatable --launch-query key=value,
// --no-host, --ad-fail, --ad-seconds S) and hands the values over here.

#include "platform/host/DesktopHostSettings.h"

#include <string>
#include <vector>

namespace platform {

/// The raw values of the host's command-line options.
struct HostOptions {
    /// --launch-scene: the launch scene code ("021036" for a sidebar launch); empty for none.
    std::string launchScene;
    /// --launch-query: "key=value" pairs of the launch query, in the order given.
    std::vector<std::string> launchQuery;
    /// --no-host: run as if outside the host (no container environment).
    bool noHost = false;
    /// --ad-fail: every advert reports an error.
    bool adFail = false;
    /// --ad-seconds: length of a rewarded video in seconds.
    float rewardedVideoSeconds = 5.f;
};

/// Turns "key=value" strings into a query map (the value may hold further '='; a later pair
/// replaces an earlier one with the same key). A pair without '=' or with an empty key is
/// refused: returns false, leaves query untouched and says why in error (when given).
bool ParseLaunchQuery(const std::vector<std::string>& pairs, HostStringMap& query,
                      std::string* error = nullptr);

/// Fills desktop host settings from the options; false (settings untouched, error set) when a
/// query pair is malformed or the advert length is not a positive number of seconds.
bool MakeDesktopHostSettings(const HostOptions& options, DesktopHostSettings& settings,
                             std::string* error = nullptr);

} // namespace platform
