#include "platform/host/Host.h"

#include "platform/engine/Log.h"

namespace platform {

namespace {
std::unique_ptr<MiniGameHost>& Slot() {
    static std::unique_ptr<MiniGameHost> host;
    return host;
}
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
    old.reset();
}

MiniGameHost* Host::Installed() {
    return Slot().get();
}

} // namespace platform
