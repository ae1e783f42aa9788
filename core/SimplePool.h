#pragma once
// SimplePool: a static object pool keyed by the template an object is copied from. Spawning
// reuses a deactivated copy or makes a new one named "<template> (<n>)"; despawning deactivates
// the copy and keeps it for the next spawn. Pools belong to one run of the game: a new world
// starts with no pools. See "Object Pool" in Game Programming Patterns (Nystrom): a reused copy
// keeps whatever state it had, so spawn code resets what it relies on.

#include "platform/engine/Engine.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class SimplePool {
public:
    /// Stack capacity of a pool made by a first Spawn.
    static constexpr int DEFAULT_POOL_SIZE = 3;

    /// The copies of one template.
    class Pool : public std::enable_shared_from_this<Pool> {
    public:
        /// Makes an empty pool for a template, with room for qty waiting copies.
        Pool(const platform::GameObject* templateObject, int qty);

        /// Running number of the next new copy's name.
        int nextId = 1;
        /// Despawned copies, the last despawned on top (at the back).
        std::vector<platform::Handle<platform::GameObject>> inactive;
        /// The template copies are made from (`template` is a keyword, hence the underscore).
        platform::Handle<platform::GameObject> template_;

        /// Reactivates the top waiting copy at a pose, skipping destroyed ones, or makes a new
        /// copy; null (logged) when the template is gone.
        platform::GameObject* Spawn(const platform::Vector3& pos, const platform::Quaternion& rot);
        /// Deactivates a copy and puts it on top of the stack; a copy already waiting is logged
        /// and left alone.
        void Despawn(platform::GameObject* obj);
    };

    /// Added to every copy: remembers which pool it came from.
    class PoolMember : public platform::Component {
        PLATFORM_COMPONENT(PoolMember)
        /// The pool this copy belongs to; empty once that pool was reset.
        std::weak_ptr<Pool> myPool;
    };

    /// Makes the pool of a template (if it has none yet) with room for qty copies; a null
    /// template only prepares the pool table.
    static void Init(const platform::GameObject* templateObject = nullptr, int qty = DEFAULT_POOL_SIZE);
    /// Makes qty copies at the origin and despawns them, so that qty copies wait in the pool.
    static void Preload(const platform::GameObject* templateObject, int qty = 1);
    /// A copy of the template at a pose: a waiting one or a new one; null (logged) for no template.
    static platform::GameObject* Spawn(const platform::GameObject* templateObject,
                                       const platform::Vector3& pos, const platform::Quaternion& rot);
    /// Returns a copy to its pool; an object from no pool is logged and destroyed instead.
    static void Despawn(platform::GameObject* obj);
    /// The pool of a template, or null when it has none.
    static Pool* FindPool(const platform::GameObject* templateObject);
    /// Forgets every pool; copies already out stay in their scenes and are destroyed when despawned.
    static void Reset();

private:
    /// The pools of this run, keyed by the template's instance id; cleared when a new run starts.
    static std::unordered_map<int64_t, std::shared_ptr<Pool>>& Pools();
};
