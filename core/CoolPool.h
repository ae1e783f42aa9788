#pragma once
// CoolPool: the pool service for tagged groups of scene objects (effects, projectiles). Init
// fills a tag's list with inactive copies of a template, Spawn hands out an inactive one (or a
// new copy when all are out) and Despawn deactivates an object at once or after a delay of game
// time. The pooled copies live in the scene they were made in and end with it; their handles
// then read as empty and are dropped from the list on the next Spawn.

#include "core/Singleton.h"

#include <string>
#include <unordered_map>
#include <vector>

class CoolPool : public Singleton<CoolPool> {
    PLATFORM_COMPONENT(CoolPool)

    /// The objects of every tag, inactive ones waiting to be spawned.
    std::unordered_map<std::string, std::vector<platform::Handle<platform::GameObject>>> pooledDict;

    /// Makes the pool of a tag with size inactive copies of a template named "<template> (<n>)";
    /// a tag that already has a pool, or no template, is logged and left alone.
    void Init(const std::string& tag, const platform::GameObject* objectToPool, int size);
    /// Activates an inactive object of the tag, or a new copy when none waits; null (logged)
    /// when the tag has no pool or its template is gone.
    platform::GameObject* Spawn(const std::string& tag);
    /// As Spawn(tag), placing the object at a pose before it is activated.
    platform::GameObject* Spawn(const std::string& tag, const platform::Vector3& position,
                                const platform::Quaternion& rotation);
    /// Deactivates an object now, or after delay seconds of game time (if it still exists then);
    /// a missing object or a tag without a pool does nothing.
    void Despawn(const std::string& tag, platform::GameObject* objectToDespawn, float delay = 0.f);
    /// True when the tag has a pool.
    bool HasPool(const std::string& tag) const { return pooledDict.contains(tag); }

private:
    struct Source {
        platform::Handle<platform::GameObject> templateObject;
        int nextId = 1;
    };
    platform::GameObject* SpawnAt(const std::string& tag, const platform::Vector3* position,
                                  const platform::Quaternion* rotation);
    platform::GameObject* MakeCopy(Source& source);
    platform::Routine DespawnAfter(platform::Handle<platform::GameObject> obj, float delay);

    std::unordered_map<std::string, Source> sources_;
};
