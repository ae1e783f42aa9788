#include "platform/host/Host.h"

#include "platform/engine/Log.h"

namespace platform {

namespace {
std::unique_ptr<MiniGameHost>& Slot() {
    static std::unique_ptr<MiniGameHost> host;
    return host;
}
bool updating = false;
std::unique_ptr<MiniGameHost> retired; // replaced while it was updating
} // namespace

MiniGameHost& Host::Current() {
    if (!Slot()) {
        Log::Warning("HOST: no host was set; using the desktop host with default settings");
        Slot() = std::make_unique<DesktopHost>();
    }
    return *Slot();
}

void Host::Set(std::unique_ptr<MiniGameHost> host) {
    // the old host goes after the new one is in place, so its teardown never sees itself current
    std::unique_ptr<MiniGameHost> old = std::move(Slot());
    Slot() = std::move(host);
    if (updating && old) {
        retired = std::move(old);
        return;
    }
    old.reset();
}

void Host::UpdateInstalled(float unscaledDeltaSeconds) {
    MiniGameHost* host = Slot().get();
    if (!host || updating) return;
    updating = true;
    host->Update(unscaledDeltaSeconds);
    updating = false;
    retired.reset();
}

MiniGameHost* Host::Installed() {
    return Slot().get();
}

} // namespace platform
