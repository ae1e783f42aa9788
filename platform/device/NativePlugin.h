#pragma once
// The native utility plug-in: a class of the host operating system that the game creates once
// and hands the current activity to. Desktop builds have no native side, so creating it only
// records the class name and handing over the activity only marks the plug-in ready.

#include <string>
#include <string_view>

namespace platform {

class NativePlugin {
public:
    /// Creates the plug-in object of a native class; returns false (and logs) for an empty name.
    static bool Init(std::string_view className);
    /// Hands the current activity to the plug-in; logs a warning and does nothing before Init.
    static void SetActivity();
    /// True once the plug-in exists and has received the activity.
    static bool IsReady();
    /// True once Init succeeded.
    static bool IsCreated();
    /// The native class given to Init, or "" before.
    static const std::string& ClassName();
    /// Forgets the plug-in, as if the process had just started (tests).
    static void Reset();
};

} // namespace platform
