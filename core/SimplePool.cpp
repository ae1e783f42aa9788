/*
 * Hands out copies of templates from per-template stacks and takes them back. The static Spawn
 * makes the pool on first use and passes the request on to it; a new copy gets a PoolMember whose
 * weak pointer later leads Despawn back to the same pool. Template lookups go through Pools, which
 * first compares the run id, so pools from an earlier run are dropped before a template is looked
 * up.
 */
#include "core/SimplePool.h"

#include <algorithm>
#include <string>

using namespace platform;

namespace {
struct PoolTable {
    std::unordered_map<int64_t, std::shared_ptr<SimplePool::Pool>> pools;
    int64_t runId = -1;
};

PoolTable& Table() {
    static PoolTable table;
    return table;
}
} // namespace

SimplePool::Pool::Pool(const GameObject* templateObject, int qty) : template_(templateObject) {
    inactive.reserve(static_cast<size_t>(std::max(qty, 0)));
}

GameObject* SimplePool::Pool::Spawn(const Vector3& pos, const Quaternion& rot) {
    // reuse the most recently despawned copy that still exists
    while (!inactive.empty()) {
        GameObject* obj = inactive.back().Get();
        inactive.pop_back();
        // Destroyed copies leave the stack here, including those whose destruction is requested
        // but not yet done.
        if (!obj || obj->IsDestroyRequested()) continue;
        obj->GetTransform()->SetPositionAndRotation(pos, rot);
        obj->SetActive(true);
        return obj;
    }
    // none left: a new copy, numbered in order of creation
    const GameObject* source = template_.Get();
    if (!source) {
        Log::Error("POOL: the template of this pool was destroyed; nothing to spawn");
        return nullptr;
    }
    GameObject* obj = Instantiate(source, pos, rot);
    if (!obj) return nullptr;
    obj->SetName(source->Name() + " (" + std::to_string(nextId) + ")");
    ++nextId;
    // a template made from a pooled copy already carries a member: point it here
    auto* member = obj->GetComponent<PoolMember>();
    if (!member) member = obj->AddComponent<PoolMember>();
    // weak_from_this gives a usable pointer only because Init makes the pool with make_shared;
    // being weak, it does not keep the pool alive after Reset.
    member->myPool = weak_from_this();
    return obj;
}

void SimplePool::Pool::Despawn(GameObject* obj) {
    if (!obj) return;
    // A copy stacked twice would be handed to two callers at once.
    if (std::find(inactive.begin(), inactive.end(), obj) != inactive.end()) {
        Log::Warning("POOL: '" + obj->Name() + "' was despawned twice; it is already waiting in its pool");
        return;
    }
    obj->SetActive(false);
    inactive.emplace_back(obj);
}

std::unordered_map<int64_t, std::shared_ptr<SimplePool::Pool>>& SimplePool::Pools() {
    PoolTable& table = Table();
    // a new world is a new run: copies of the last run are gone with it
    if (table.runId != Application::RunId()) {
        table.pools.clear();
        table.runId = Application::RunId();
    }
    return table.pools;
}

void SimplePool::Init(const GameObject* templateObject, int qty) {
    // Runs before the null check so that a call with no template still clears out an earlier run.
    auto& pools = Pools();
    if (!templateObject) return;
    auto& pool = pools[templateObject->InstanceId()];
    if (!pool) pool = std::make_shared<Pool>(templateObject, qty);
}

void SimplePool::Preload(const GameObject* templateObject, int qty) {
    if (!templateObject) {
        Log::Warning("POOL: Preload was given no template");
        return;
    }
    Init(templateObject, qty);
    // The copies are held until all are made, since despawning each at once would let the next
    // Spawn reuse it. Copies already waiting count: with 2 live ones waiting, a qty of 3 makes 1
    // new one.
    std::vector<GameObject*> copies;
    copies.reserve(static_cast<size_t>(std::max(qty, 0)));
    for (int i = 0; i < qty; ++i)
        if (GameObject* obj = Spawn(templateObject, Vector3(0.f), Quaternion(1, 0, 0, 0)))
            copies.push_back(obj);
    for (GameObject* obj : copies)
        Despawn(obj);
}

GameObject* SimplePool::Spawn(const GameObject* templateObject, const Vector3& pos, const Quaternion& rot) {
    if (!templateObject) {
        Log::Warning("POOL: Spawn was given no template");
        return nullptr;
    }
    Init(templateObject, DEFAULT_POOL_SIZE);
    return Pools().at(templateObject->InstanceId())->Spawn(pos, rot);
}

void SimplePool::Despawn(GameObject* obj) {
    if (!obj) {
        Log::Warning("POOL: Despawn was given no object");
        return;
    }
    if (auto* member = obj->GetComponent<PoolMember>())
        if (std::shared_ptr<Pool> pool = member->myPool.lock()) {
            // The locked pointer keeps the pool alive until this call returns.
            pool->Despawn(obj);
            return;
        }
    Log::Warning("Object '" + obj->Name() + "' wasn't spawned from a pool. Destroying it instead.");
    Destroy(obj);
}

SimplePool::Pool* SimplePool::FindPool(const GameObject* templateObject) {
    if (!templateObject) return nullptr;
    auto& pools = Pools();
    auto it = pools.find(templateObject->InstanceId());
    return it == pools.end() ? nullptr : it->second.get();
}

void SimplePool::Reset() {
    Table().pools.clear();
}
