/*
 * Files each physics object as a leaf in the tree of every layer it is on, then answers ray and
 * box queries by walking just the trees the mask selects. The caller goes in a fixed order:
 * UpdateMembership, a refresh of the broadphase boxes, RefreshBounds, then RayTest or AabbTest,
 * which check neither membership nor staleness themselves. Both tests pass leaves through Visit,
 * and they share one traversal stack, one stamp and one deduplicate flag, so a callback must not
 * start another query on the same LayerTrees.
 */
#include "platform/physics/internal/LayerTrees.h"

#include "platform/physics/internal/PhysicsState.h"

#include <algorithm>
#include <bit>

namespace platform::detail {

namespace {

// Reads the box the broadphase last stored, not the shape, so it is only as fresh as that proxy.
// The object must have a broadphase handle.
btDbvtVolume BoundsOf(const btCollisionObject& object) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    return btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
}

bool SameVolume(const btDbvtVolume& a, const btDbvtVolume& b) {
    return a.Mins() == b.Mins() && a.Maxs() == b.Maxs();
}

} // namespace

/// Hands each leaf's broadphase proxy to the caller's callback, skipping objects met already.
struct LayerTrees::Visit : btDbvt::ICollide {
    Visit(LayerTrees& trees, btBroadphaseRayCallback* ray, btBroadphaseAabbCallback* box)
        : trees(trees), ray(ray), box(box) {}
    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        if (trees.deduplicate_ && trees.SeenBefore(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
            return;
        if (ray)
            ray->process(proxy);
        else
            box->process(proxy);
    }
    LayerTrees& trees;
    btBroadphaseRayCallback* ray;
    btBroadphaseAabbCallback* box;
};

void LayerTrees::UpdateMembership(const PhysicsState& state) {
    if (!membershipDirty_) return;
    Rebuild(state);
    // the leaves hold the bounds of now; the broadphase may refresh them before the next query
    stale_ = ~0u;
}

void LayerTrees::Rebuild(const PhysicsState& state) {
    for (Layer& layer : layers_) {
        // Clearing a tree frees its leaves, so the members that point at them have to go in the
        // same step.
        layer.tree.clear();
        layer.members.clear();
    }
    filled_ = shared_ = 0;
    const btCollisionObjectArray& objects = state.world->getCollisionObjectArray();
    objectLayers_.assign(static_cast<size_t>(objects.size()), 0);
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* object = objects[i];
        // Skipped objects keep their 0 in objectLayers_, so the table still lines up with the
        // world's array.
        if (!object->getBroadphaseHandle() || object->getUserPointer() != &state) continue;
        ObjectInfo info = state.Describe(*object);
        objectLayers_[static_cast<size_t>(i)] = info.layers;
        if (info.layers == 0) continue;
        if (std::popcount(info.layers) > 1) shared_ |= info.layers;
        filled_ |= info.layers;
        const btDbvtVolume bounds = BoundsOf(*object);
        // Takes the lowest set bit, then clears it: 0b1010 gives layer 1, then layer 3, then
        // stops.
        for (uint32_t bits = info.layers; bits != 0; bits &= bits - 1) {
            Layer& layer = layers_[static_cast<size_t>(std::countr_zero(bits))];
            layer.members.push_back({object, layer.tree.insert(bounds, object->getBroadphaseHandle())});
        }
    }
    // Stamps restart at 0 and a deduplicating query increments first, so its stamp is at least 1
    // and a zero entry means "not met".
    seen_.assign(static_cast<size_t>(objects.size()), 0);
    queryStamp_ = 0;
    membershipDirty_ = false;
}

void LayerTrees::CollectObjects(uint32_t layerMask, std::vector<btCollisionObject*>& out) const {
    out.clear();
    const uint32_t visit = layerMask & filled_;
    for (uint32_t bits = visit; bits != 0; bits &= bits - 1)
        for (const Member& member : layers_[static_cast<size_t>(std::countr_zero(bits))].members)
            out.push_back(member.object);
    if (std::popcount(visit) < 2) return; // one layer's members are in the world's order
    // An object on two visited layers was pushed twice; sorting by its unique world index puts the
    // copies side by side for std::unique.
    std::sort(out.begin(), out.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void LayerTrees::RefreshBounds(uint32_t layerMask) {
    for (uint32_t bits = stale_ & layerMask & filled_; bits != 0; bits &= bits - 1) {
        Layer& layer = layers_[static_cast<size_t>(std::countr_zero(bits))];
        for (Member& member : layer.members) {
            btDbvtVolume bounds = BoundsOf(*member.object);
            // Updating takes the leaf out and inserts it again, so objects whose box is exactly
            // unchanged are passed over.
            if (!SameVolume(bounds, member.leaf->volume)) layer.tree.update(member.leaf, bounds);
        }
    }
    stale_ &= ~layerMask;
}

// Marks the object as well as testing it, so a second call in the same query returns true.
bool LayerTrees::SeenBefore(const btCollisionObject* object) {
    auto index = static_cast<size_t>(object->getWorldArrayIndex());
    if (index >= seen_.size()) seen_.resize(index + 1, 0);
    if (seen_[index] == queryStamp_) return true;
    seen_[index] = queryStamp_;
    return false;
}

void LayerTrees::RayTest(uint32_t layerMask, const btVector3& from, const btVector3& to,
                         btBroadphaseRayCallback& callback, const btVector3& aabbMin, const btVector3& aabbMax) {
    const uint32_t visit = layerMask & filled_;
    // May be on without a real duplicate: with layers 0 and 1 sharing an object and a mask of
    // layers 1 and 2, it is set although that object is met once.
    deduplicate_ = std::popcount(visit) > 1 && (visit & shared_) != 0;
    // After 4294967295 the stamp wraps to 0, which would match every unmet entry, so the table is
    // cleared and counting resumes at 1.
    if (deduplicate_ && ++queryStamp_ == 0) {
        seen_.assign(seen_.size(), 0);
        queryStamp_ = 1;
    }
    Visit policy(*this, &callback, nullptr);
    for (uint32_t bits = visit; bits != 0; bits &= bits - 1) {
        const btDbvt& tree = layers_[static_cast<size_t>(std::countr_zero(bits))].tree;
        if (!tree.m_root) continue;
        // The caller must have filled in the callback's inverse direction, signs and lambda limit
        // beforehand. The limit is read again for each tree.
        tree.rayTestInternal(tree.m_root, from, to, callback.m_rayDirectionInverse, callback.m_signs,
                             callback.m_lambda_max, aabbMin, aabbMax, stack_, policy);
    }
    deduplicate_ = false;
}

void LayerTrees::AabbTest(uint32_t layerMask, const btVector3& aabbMin, const btVector3& aabbMax,
                          btBroadphaseAabbCallback& callback) {
    const uint32_t visit = layerMask & filled_;
    deduplicate_ = std::popcount(visit) > 1 && (visit & shared_) != 0;
    if (deduplicate_ && ++queryStamp_ == 0) {
        seen_.assign(seen_.size(), 0);
        queryStamp_ = 1;
    }
    Visit policy(*this, nullptr, &callback);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (uint32_t bits = visit; bits != 0; bits &= bits - 1) {
        const btDbvt& tree = layers_[static_cast<size_t>(std::countr_zero(bits))].tree;
        if (!tree.m_root) continue;
        tree.collideTVNoStackAlloc(tree.m_root, bounds, stack_, policy);
    }
    deduplicate_ = false;
}

// An object on several layers counts in each of them, so the sum over layers can exceed the number
// of objects.
int LayerTrees::ObjectCount(int layer) const {
    if (layer < 0 || layer > 31) return 0;
    return static_cast<int>(layers_[static_cast<size_t>(layer)].members.size());
}

} // namespace platform::detail
