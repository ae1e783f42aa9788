/*
 * Passes each world frame on to the installed host, ignoring the scaled dt it is given in favour
 * of unscaled time.
 */
#include "platform/host/HostSystem.h"

#include "platform/engine/Time.h"
#include "platform/host/Host.h"

namespace platform {

void HostSystem::Frame(float /*dt*/) {
    Host::UpdateInstalled(Time::UnscaledDeltaTime());
}

bool HostSystem::Ensure() {
    World* world = World::Current();
    if (!world) return false;
    world->GetSystem<HostSystem>();
    return true;
}

} // namespace platform
