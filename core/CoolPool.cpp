/*
 * Keeps reusable copies of template objects in one list per tag. Init must come first for a tag;
 * Spawn then hands out an inactive copy, or makes another, and Despawn switches it off again.
 * Being inactive is the only mark of a free copy, so deactivating one by other means also returns
 * it to the pool.
 */
#include "core/CoolPool.h"

#include <algorithm>

using namespace platform;

void CoolPool::Init(const std::string& tag, const GameObject* objectToPool, int size) {
    if (!objectToPool) {
        Log::Warning("COOLPOOL: Init of '" + tag + "' was given no template");
        return;
    }
    if (pooledDict.contains(tag)) {
        Log::Warning("COOLPOOL: tag '" + tag + "' already has a pool; Init ignored");
        return;
    }
    Source& source = sources_[tag];
    // Copies are numbered from 1 for each tag, and the numbering goes on when the pool grows
    // later.
    source = Source{objectToPool, 1};
    auto& list = pooledDict[tag];
    // A negative size would turn into a huge reservation, so it counts as 0; the pool then starts
    // empty and grows on demand.
    list.reserve(static_cast<size_t>(std::max(size, 0)));
    // preload: every copy waits inactive
    for (int i = 0; i < size; ++i)
        if (GameObject* obj = MakeCopy(source)) {
            obj->SetActive(false);
            list.emplace_back(obj);
        }
}

GameObject* CoolPool::Spawn(const std::string& tag) {
    return SpawnAt(tag, nullptr, nullptr);
}

GameObject* CoolPool::Spawn(const std::string& tag, const Vector3& position, const Quaternion& rotation) {
    return SpawnAt(tag, &position, &rotation);
}

// Null pointers mean that the copy keeps the position and rotation it already has.
GameObject* CoolPool::SpawnAt(const std::string& tag, const Vector3* position, const Quaternion* rotation) {
    auto it = pooledDict.find(tag);
    if (it == pooledDict.end()) {
        Log::Warning("COOLPOOL: no pool for tag '" + tag + "'; call Init first");
        return nullptr;
    }
    auto& list = it->second;
    // copies that ended with their scene are dropped
    std::erase_if(list, [](const Handle<GameObject>& h) { return !h || h->IsDestroyRequested(); });

    GameObject* obj = nullptr;
    for (auto& h : list)
        if (!h->ActiveSelf()) {
            obj = h.Get();
            break;
        }
    if (!obj) {
        // every copy is out: grow the pool by one
        obj = MakeCopy(sources_[tag]);
        if (!obj) {
            Log::Error("COOLPOOL: the template of '" + tag + "' was destroyed; nothing to spawn");
            return nullptr;
        }
        // Switched off so that a new copy, like a reused one, gets its position before it is
        // activated below.
        obj->SetActive(false);
        list.emplace_back(obj);
    }
    if (position && rotation) obj->GetTransform()->SetPositionAndRotation(*position, *rotation);
    obj->SetActive(true);
    return obj;
}

void CoolPool::Despawn(const std::string& tag, GameObject* objectToDespawn, float delay) {
    if (!objectToDespawn || !pooledDict.contains(tag)) return;
    if (delay > 0.f) {
        StartCoroutine(DespawnAfter(objectToDespawn, delay));
        return;
    }
    objectToDespawn->SetActive(false);
}

GameObject* CoolPool::MakeCopy(Source& source) {
    const GameObject* tpl = source.templateObject.Get();
    if (!tpl) return nullptr;
    GameObject* obj = Instantiate(tpl);
    if (!obj) return nullptr;
    obj->SetName(tpl->Name() + " (" + std::to_string(source.nextId) + ")");
    ++source.nextId;
    return obj;
}

// Takes a handle, not a raw pointer, because the object may be destroyed during the wait; the
// check afterwards then skips it.
Routine CoolPool::DespawnAfter(Handle<GameObject> obj, float delay) {
    co_await WaitForSeconds{delay};
    if (obj) obj->SetActive(false);
}
