/*
 * Moves web requests forward once per frame and finds the client through the current world.
 */
#include "platform/web/WebSystem.h"

namespace platform {

void WebSystem::BeginFrame(float /*dt*/) {
    client_.Poll();
}

WebClient* WebSystem::CurrentClient() {
    World* world = World::Current();
    return world ? &world->GetSystem<WebSystem>().Client() : nullptr;
}

} // namespace platform
