#include "platform/device/NativePlugin.h"

#include "platform/engine/Log.h"

namespace platform {
namespace {
struct PluginState {
    std::string className;
    bool created = false;
    bool hasActivity = false;
};

PluginState& State() {
    static PluginState state;
    return state;
}
} // namespace

bool NativePlugin::Init(std::string_view className) {
    if (className.empty()) {
        Log::Error("DEVICE: native plug-in needs a class name");
        return false;
    }
    // desktop: there is no native object to make, only the name to remember
    State().className = std::string(className);
    State().created = true;
    return true;
}

void NativePlugin::SetActivity() {
    if (!State().created) {
        Log::Warning("DEVICE: SetActivity called before the native plug-in was created; call Init first");
        return;
    }
    // desktop: the game's own process stands in for the activity
    State().hasActivity = true;
}

bool NativePlugin::IsReady() {
    return State().created && State().hasActivity;
}

bool NativePlugin::IsCreated() {
    return State().created;
}

const std::string& NativePlugin::ClassName() {
    return State().className;
}

void NativePlugin::Reset() {
    State() = PluginState{};
}

} // namespace platform
