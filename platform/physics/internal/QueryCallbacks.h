#pragma once
// Bullet result callbacks for the world's queries. Each one filters by layer mask, trigger flag
// and ignored body, first per Bullet object (cheap) and then per collider. Internal to
// platform/physics.

#include "platform/physics/PhysicsTypes.h"

#include <btBulletCollisionCommon.h>

#include <vector>

namespace platform::detail {

class PhysicsState;

/// Decides which objects and colliders count for a query.
class QueryGate {
public:
    QueryGate(const PhysicsState& state, const QueryFilter& filter) : state_(state), filter_(filter) {}
    /// Whether some collider of the object could count.
    bool ObjectPasses(const btCollisionObject* object) const;
    /// The collider slot hit on an object (child index for bodies) if it counts, else -1.
    int32_t ColliderPasses(const btCollisionObject* object, int childIndex) const;
    /// The collider slot of one of our shapes if it counts, else -1.
    int32_t ShapePasses(const btCollisionShape* shape) const;
    /// Whether collider slot a was made before slot b (the order ties are broken in).
    bool Older(int32_t a, int32_t b) const;

private:
    bool SlotPasses(int32_t slot) const;
    const PhysicsState& state_;
    QueryFilter filter_;
};

/// One ray or sweep hit before it becomes a public record.
struct RawHit {
    int32_t collider = -1;
    float fraction = 1.f;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

/// Keeps the nearest counting ray hit.
struct ClosestRayCallback : btCollisionWorld::RayResultCallback {
    ClosestRayCallback(const QueryGate& gate, const btVector3& from, const btVector3& to)
        : gate(gate), from(from), to(to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;
    const QueryGate& gate;
    btVector3 from, to;
    RawHit hit;
};

/// Keeps every counting ray hit.
struct AllRaysCallback : btCollisionWorld::RayResultCallback {
    AllRaysCallback(const QueryGate& gate, const btVector3& from, const btVector3& to)
        : gate(gate), from(from), to(to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;
    const QueryGate& gate;
    btVector3 from, to;
    std::vector<RawHit> hits;
};

/// Keeps the first counting hit of a swept shape.
struct ClosestSweepCallback : btCollisionWorld::ConvexResultCallback {
    explicit ClosestSweepCallback(const QueryGate& gate) : gate(gate) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;
    const QueryGate& gate;
    RawHit hit;
};

/// Bullet's convex sweep over the broadphase, with a cheaper narrow phase for the common case:
/// a translating shape against a single convex shape is cast with GJK ray casting on their
/// Minkowski difference instead of conservative advancement; compound and concave shapes go
/// through Bullet's general object query. The first hit the callback keeps is the answer.
/// Only objects on the layers of the mask are visited (through the state's per-layer trees).
/// boundsMin-boundsMax are the shape's bounds over the sweep about its centre (SweptBounds).
void SweepConvex(PhysicsState& state, uint32_t layerMask, const btConvexShape& shape, const btTransform& from,
                 const btTransform& to, const btVector3& boundsMin, const btVector3& boundsMax,
                 ClosestSweepCallback& callback);

/// The shape's bounds over a sweep's rotation, about its centre, as Bullet's own sweep takes
/// them; they depend on the shape and the two rotations only.
void SweptBounds(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                 btVector3& boundsMin, btVector3& boundsMax);

/// Bullet's convex sweep over the whole broadphase, as its world's convexSweepTest (the same
/// bounds, the penetration its continuous collision allows, its general object query), with
/// spheres and capsules against bodies of spheres and capsules cast in closed form.
void SweepForContinuousCollision(PhysicsState& state, const btConvexShape& shape, const btTransform& from,
                                 const btTransform& to, btCollisionWorld::ConvexResultCallback& callback);

/// Bullet's world ray test, visiting only objects on the layers of the mask.
void RayTest(PhysicsState& state, uint32_t layerMask, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback);

/// Bullet's contact test of a probe object against the world, visiting only objects on the
/// layers of the mask.
void ContactTest(PhysicsState& state, uint32_t layerMask, btCollisionObject& probe,
                 btCollisionWorld::ContactResultCallback& callback);

/// Collects the colliders that overlap a probe object.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const QueryGate& gate, const btCollisionObject* probe) : gate(gate), probe(probe) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int partId0,
                             int index0, const btCollisionObjectWrapper* wrap1, int partId1,
                             int index1) override;
    const QueryGate& gate;
    const btCollisionObject* probe;
    std::vector<int32_t> colliders;
};

/// Sums, per collider the probe overlaps, the deepest push that takes the probe out of it.
struct PushOutCallback : btCollisionWorld::ContactResultCallback {
    PushOutCallback(const QueryGate& gate, const btCollisionObject* probe) : gate(gate), probe(probe) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int partId0,
                             int index0, const btCollisionObjectWrapper* wrap1, int partId1,
                             int index1) override;
    const QueryGate& gate;
    const btCollisionObject* probe;
    std::vector<std::pair<int32_t, btVector3>> deepest; // collider slot, push out of it
};

/// Collects the pairs of colliders that overlap between two objects.
struct PairOverlapCallback : btCollisionWorld::ContactResultCallback {
    explicit PairOverlapCallback(const PhysicsState& state) : state(state) {}
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int partId0,
                             int index0, const btCollisionObjectWrapper* wrap1, int partId1,
                             int index1) override;
    const PhysicsState& state;
    std::vector<std::pair<int32_t, int32_t>> pairs;
};

/// The first surface a moving body's centre sweep meets, for continuous detection of bodies
/// that Bullet does not sweep itself.
struct ContinuousSweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    ContinuousSweepCallback(const PhysicsState& state, const btRigidBody& body, const btVector3& motion)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), motion), state(state), body(body), motion(motion) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;
    const PhysicsState& state;
    const btRigidBody& body;
    btVector3 motion;
};

} // namespace platform::detail
