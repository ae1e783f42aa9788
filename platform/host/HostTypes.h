#pragma once
// Plain records the mini-game host hands over: the container environment, the launch options,
// and the callback sets of the sidebar requests.

#include <functional>
#include <map>
#include <string>

namespace platform {

/// A string-to-string map of the launch options (query, referrer info, extra).
using HostStringMap = std::map<std::string, std::string>;

/// What the host container says about itself once it has started.
struct ContainerEnvironment {
    /// The kind of host app the game runs in ("Douyin", "desktop").
    std::string hostKind;
};

/// How the game was launched.
struct LaunchOptions {
    /// The page path the game was opened at.
    std::string path;
    /// The launch scene code; "021036" when opened from the host's sidebar.
    std::string scene;
    /// A finer scene code, when the host gives one.
    std::string subScene;
    /// The group the launch came from, when shared into a group.
    std::string groupId;
    /// The ticket of a shared launch.
    std::string shareTicket;
    /// True when the game was pinned by the player.
    bool isSticky = false;
    /// Query parameters of the launch.
    HostStringMap query;
    /// Information about the app or page that opened the game.
    HostStringMap refererInfo;
    /// Anything else the host passes.
    HostStringMap extra;
};

/// Callbacks of a sidebar scene check. Any may be empty.
struct SceneCheckCallbacks {
    /// The answer: true when the sidebar entry is available.
    std::function<void(bool available)> success;
    /// After success or error.
    std::function<void()> complete;
    /// The host could not answer.
    std::function<void(int code, const std::string& message)> error;
};

/// Where to navigate: the scene kind ("sidebar") and an activity id (empty for none).
struct NavigateOptions {
    /// The host scene to open.
    std::string scene = "sidebar";
    /// The host activity to open it at.
    std::string activityId;
};

/// Callbacks of a navigation request. Any may be empty.
struct NavigateCallbacks {
    /// The host opened the scene.
    std::function<void()> success;
    /// After success or error.
    std::function<void()> complete;
    /// The host could not open it.
    std::function<void(int code, const std::string& message)> error;
};

} // namespace platform
