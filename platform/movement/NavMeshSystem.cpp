/*
 * Reaches the current world's navigation system, guarding against there being no world.
 */
#include "platform/movement/NavMeshSystem.h"

namespace platform {

NavMeshSystem* NavMeshSystem::Current() {
    World* world = World::Current();
    return world ? &world->GetSystem<NavMeshSystem>() : nullptr;
}

} // namespace platform
