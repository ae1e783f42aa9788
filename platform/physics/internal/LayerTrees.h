#pragma once
// LayerTrees: one bounding-volume tree per collision layer, holding the bounds of the Bullet
// objects that carry a collider of that layer, so that a layer-filtered query walks only the
// objects it can report (the broadphase's own trees hold every ragdoll limb, which most queries
// never ask for). Internal to platform/physics.
//
// The trees are kept lazily: a tree is brought up to date only when a query asks for its layer,
// at most once per change of its objects' bounds. Membership (objects coming, going or changing
// layers) rebuilds every tree on the next query.

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <vector>

namespace platform::detail {

class PhysicsState;

class LayerTrees {
public:
    LayerTrees() = default;
    LayerTrees(const LayerTrees&) = delete;
    LayerTrees& operator=(const LayerTrees&) = delete;

    /// Objects joined or left the world, or changed their layers: every tree is rebuilt before
    /// the next query.
    void MarkMembershipChanged() { membershipDirty_ = true; }
    /// The bounds of objects on these layers may have changed.
    void MarkStale(uint32_t layers) { stale_ |= layers; }

    /// Rebuilds the trees if objects came, went or changed layers since the last call.
    void UpdateMembership(const PhysicsState& state);
    /// Whether the per-object layers below are current (no membership change pending).
    bool MembershipCurrent() const { return !membershipDirty_; }
    /// The layers of the object at an index of the world's object array (membership current).
    uint32_t LayersAt(int worldIndex) const { return objectLayers_[static_cast<size_t>(worldIndex)]; }
    /// The objects on the layers of the mask, in the world's object order, each once
    /// (membership current).
    void CollectObjects(uint32_t layerMask, std::vector<btCollisionObject*>& out) const;
    /// Brings the trees of the layers in the mask up to date with the broadphase bounds of their
    /// objects (which the caller has refreshed for those layers). Call UpdateMembership first.
    void RefreshBounds(uint32_t layerMask);
    /// Calls the callback once for every object on the mask's layers whose bounds, grown by the
    /// box aabbMin-aabbMax, the segment from-to crosses (as btDbvtBroadphase::rayTest does).
    void RayTest(uint32_t layerMask, const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0));
    /// Calls the callback once for every object on the mask's layers whose bounds overlap the box.
    void AabbTest(uint32_t layerMask, const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback);
    /// Number of objects in a layer's tree (for tests), after the last UpdateMembership.
    int ObjectCount(int layer) const;

private:
    struct Member {
        btCollisionObject* object = nullptr;
        btDbvtNode* leaf = nullptr;
    };
    struct Visit;
    struct Layer {
        btDbvt tree;
        std::vector<Member> members;
    };

    void Rebuild(const PhysicsState& state);
    /// Whether an object met in this query was met before in it (objects on several layers).
    bool SeenBefore(const btCollisionObject* object);

    std::array<Layer, 32> layers_;
    uint32_t filled_ = 0;   // layers with at least one object
    uint32_t stale_ = 0;    // layers whose leaves may lag behind the broadphase bounds
    uint32_t shared_ = 0;   // layers holding an object that is also on another layer
    bool membershipDirty_ = true;
    bool deduplicate_ = false;           // set during a query that visits layers sharing objects
    std::vector<uint32_t> objectLayers_; // per world array index: the object's layers
    std::vector<uint32_t> seen_;         // per world array index: the query that last met it
    uint32_t queryStamp_ = 0;
    btAlignedObjectArray<const btDbvtNode*> stack_;
};

} // namespace platform::detail
