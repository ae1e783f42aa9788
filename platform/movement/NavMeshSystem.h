#pragma once
// NavMeshSystem: the world's navigation mesh, where agents find it when they were given none.

#include "platform/engine/World.h"

#include <memory>

namespace platform {

class NavMesh;

class NavMeshSystem : public WorldSystem {
public:
    /// The system of the current world (made on first use), or null without a world.
    static NavMeshSystem* Current();
    /// The mesh agents use, or null.
    const std::shared_ptr<NavMesh>& GetNavMesh() const { return mesh_; }
    /// Sets the mesh agents use (null clears it).
    void SetNavMesh(std::shared_ptr<NavMesh> mesh) { mesh_ = std::move(mesh); }

private:
    std::shared_ptr<NavMesh> mesh_;
};

} // namespace platform
