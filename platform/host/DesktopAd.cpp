/*
 * Forwards Load and Show to the desktop host, which does the work; once the host has cleared its
 * pointer, both only log a warning.
 */
#include "platform/host/DesktopAd.h"

#include "platform/engine/Log.h"
#include "platform/host/DesktopHost.h"

namespace platform {

void DesktopAd::Load() {
    if (!host_) {
        Log::Warning("HOST: Load on an advert whose desktop host is gone (" + AdUnitId() + ")");
        return;
    }
    host_->LoadAd(*this);
}

void DesktopAd::Show() {
    if (!host_) {
        Log::Warning("HOST: Show on an advert whose desktop host is gone (" + AdUnitId() + ")");
        return;
    }
    host_->ShowAd(*this);
}

} // namespace platform
