#include "platform/physics/internal/QueryCallbacks.h"

#include "platform/physics/internal/PhysicsState.h"
#include "platform/physics/internal/ContactAlgorithms.h"
#include "platform/physics/internal/ContactGeometry.h"
#include "platform/physics/internal/RoundedSweep.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkConvexCast.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>

namespace platform::detail {

namespace {

const btCollisionObject* ObjectOf(const btBroadphaseProxy* proxy) {
    return static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

/// Visits the broadphase leaves along a sweep (the ray of its centre, widened by the shape's
/// bounds) and casts the shape against each object the callback lets through.
struct SweepVisitor : btBroadphaseRayCallback {
    SweepVisitor(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                 btCollisionWorld::ConvexResultCallback& result, btScalar allowedPenetration = 0)
        : shape(shape), from(from), to(to), result(result), allowedPenetration(allowedPenetration) {
        btVector3 motion = to.getOrigin() - from.getOrigin();
        btVector3 direction = motion.fuzzyZero() ? btVector3(0, 0, 0) : motion.normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
        }
        m_lambda_max = direction.dot(motion);
        // a pure translation of a sphere or capsule can be cast in closed form against others
        translates = from.getBasis() == to.getBasis();
        if (translates) {
            this->motion = motion;
            moving = AsRoundedSegment(shape, from);
        }
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // (a hit at the start does not end the visit: another collider touched there may be the
        // one that wins the tie)
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* other = object->getCollisionShape();
        if (other->isConvex() && allowedPenetration == 0) {
            CastConvex(*object, static_cast<const btConvexShape&>(*other));
        } else if (other->isConvex() && CastSphereAgainstCore(*object, *other)) {
            // answered in closed form
        } else if (!CastRoundedChildren(*object, *other)) {
            btCollisionWorld::objectQuerySingle(&shape, from, to, object, other, object->getWorldTransform(),
                                                result, allowedPenetration);
        }
        return true;
    }

    /// The other shape as a core for closed-form casts: a box, a Y-axis cylinder, a convex hull
    /// (its faces taken from the world's contact geometry; give them back with Release) or a
    /// sphere. False for other shapes, or without a rounded moving shape.
    bool CoreFor(const btCollisionShape& other, ContactCore& core, btScalar& margin, HullFaces*& faces) const {
        if (!algorithms || !moving || !algorithms->TakeCore(other, faces)) return false;
        core = CoreOf(other, faces, margin);
        return true;
    }

    /// Casts the rounded moving shape against a core shape of the object in closed form, with
    /// one of Bullet's two advancements; false when the shapes or the start do not allow it.
    template <class Advance>
    bool CastRoundedAgainstCore(const btCollisionObject& object, const btCollisionShape& other, Advance advance) {
        ContactCore core;
        btScalar margin = 0;
        HullFaces* faces = nullptr;
        if (!CoreFor(other, core, margin, faces)) return false;
        const btTransform& pose = object.getWorldTransform();
        const btVector3 a = pose.invXform(moving->a), b = pose.invXform(moving->b);
        const btVector3 localMotion = pose.getBasis().transpose() * motion;
        const btScalar radius = moving->radius;
        auto measure = [&](btScalar lambda, btScalar& gap, btVector3& normal, btVector3& point) {
            const btVector3 offset = localMotion * lambda;
            CoreDistance d = SegmentDistance(core, a + offset, b + offset);
            // a start with the shapes' cores inside each other is left to Bullet's caster
            if (lambda == 0 && d.distance <= 0 && core.kind != ContactCore::Kind::Point) return false;
            gap = d.distance - margin - radius + allowedPenetration;
            normal = pose.getBasis() * d.normal;
            point = pose * (d.point + d.normal * margin);
            return true;
        };
        RoundedSweepHit hit;
        RoundedSweepResult answer = advance(measure, hit);
        if (faces) ContactAlgorithms::Release(*faces);
        if (answer == RoundedSweepResult::Undecided) return false;
        if (answer == RoundedSweepResult::Hit && hit.fraction <= result.m_closestHitFraction) {
            btCollisionWorld::LocalConvexResult local(&object, nullptr, hit.normal, hit.point, hit.fraction);
            result.addSingleResult(local, true);
        }
        return true;
    }

    /// Continuous-collision casts (as Bullet's btContinuousConvexCollision steps).
    bool CastSphereAgainstCore(const btCollisionObject& object, const btCollisionShape& other) {
        if (!moving || moving->a != moving->b) return false;
        return CastRoundedAgainstCore(object, other, [&](auto& measure, RoundedSweepHit& hit) {
            return AdvanceToTouch(motion, measure, hit);
        });
    }

    /// A sphere or capsule translated against a body whose colliders are all spheres and
    /// capsules (a walking body, a limb): each collider in closed form, as Bullet's general
    /// query would cast it. False when the shapes do not allow it (the caller asks Bullet).
    bool CastRoundedChildren(const btCollisionObject& object, const btCollisionShape& other) {
        if (!moving || other.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
        const auto& compound = static_cast<const btCompoundShape&>(other);
        const int count = compound.getNumChildShapes();
        if (count > 4) return false; // (bodies of many colliders go to Bullet's query)
        for (int i = 0; i < count; ++i) {
            int type = compound.getChildShape(i)->getShapeType();
            if (type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE) return false;
        }
        const btTransform& pose = object.getWorldTransform();
        struct Found {
            int child;
            RoundedSweepHit hit;
        };
        Found found[4];
        int hits = 0;
        for (int i = 0; i < count; ++i) {
            std::optional<RoundedSegment> still =
                AsRoundedSegment(*compound.getChildShape(i), pose * compound.getChildTransform(i));
            RoundedSweepHit hit;
            switch (SweepRounded(*moving, motion, *still, hit, allowedPenetration)) {
            case RoundedSweepResult::Undecided:
                return false; // before reporting anything: Bullet answers for the whole body
            case RoundedSweepResult::Hit:
                found[hits++] = {i, hit};
                break;
            case RoundedSweepResult::Miss:
                break;
            }
        }
        for (int i = 0; i < hits; ++i) {
            if (found[i].hit.fraction > result.m_closestHitFraction) continue;
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = -1;
            info.m_triangleIndex = found[i].child;
            btCollisionWorld::LocalConvexResult local(&object, &info, found[i].hit.normal, found[i].hit.point,
                                                     found[i].hit.fraction);
            result.addSingleResult(local, true);
        }
        return true;
    }

    void CastConvex(const btCollisionObject& object, const btConvexShape& other) {
        const btTransform& pose = object.getWorldTransform();
        if (ApartAllAlong(pose, other)) return;
        // spheres and capsules against boxes, cylinders, hulls and spheres: in closed form, as
        // the GJK caster below steps
        if (CastRoundedAgainstCore(object, other, [&](auto& measure, RoundedSweepHit& hit) {
                return AdvanceLikeGjkCast(motion, measure, hit);
            }))
            return;
        btVoronoiSimplexSolver simplex;
        btGjkConvexCast caster(&shape, &other, &simplex);
        btConvexCast::CastResult cast;
        cast.m_allowedPenetration = 0;
        cast.m_fraction = result.m_closestHitFraction;
        if (!caster.calcTimeOfImpact(from, to, pose, pose, cast)) return;
        if (cast.m_normal.length2() <= btScalar(0.0001) || cast.m_fraction > result.m_closestHitFraction) return;
        cast.m_normal.normalize();
        btCollisionWorld::LocalConvexResult local(&object, nullptr, cast.m_normal, cast.m_hitPoint, cast.m_fraction);
        result.addSingleResult(local, true);
    }

    /// True when, in the other shape's frame, the bounds of the swept shape (those at its two
    /// ends enclose the whole sweep) stay clear of the other's bounds by more than the caster's
    /// tolerance: no hit is possible, as for a body sliding just above a floor.
    bool ApartAllAlong(const btTransform& pose, const btConvexShape& other) const {
        const btScalar slack = btScalar(0.002);
        btVector3 sweptMin, sweptMax, endMin, endMax, otherMin, otherMax;
        if (translates) {
            // the ends in the other's frame; an unturned one's (a level's floor) is the world's
            // moved, which gives the same numbers as turning by its identity basis
            btTransform start;
            btVector3 end;
            if (pose.getBasis() == btMatrix3x3::getIdentity()) {
                start = btTransform(from.getBasis(), from.getOrigin() - pose.getOrigin());
                end = to.getOrigin() - pose.getOrigin();
            } else {
                const btTransform toLocal = pose.inverse();
                start = toLocal * from;
                end = toLocal(to.getOrigin());
            }
            if (moving) {
                // a sphere's or capsule's bounds are its centre give or take the extent its
                // rotation alone sets, the same at both ends of a translation
                btVector3 extentMin, extent;
                shape.getAabb(btTransform(start.getBasis(), btVector3(0, 0, 0)), extentMin, extent);
                sweptMin = start.getOrigin() - extent;
                sweptMax = start.getOrigin() + extent;
                endMin = end - extent;
                endMax = end + extent;
            } else {
                shape.getAabb(start, sweptMin, sweptMax);
                shape.getAabb(btTransform(start.getBasis(), end), endMin, endMax);
            }
        } else {
            const btTransform toLocal = pose.inverse();
            shape.getAabb(toLocal * from, sweptMin, sweptMax);
            shape.getAabb(toLocal * to, endMin, endMax);
        }
        sweptMin.setMin(endMin);
        sweptMax.setMax(endMax);
        if (other.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // an unturned box's bounds are its half extents, margin included
            otherMax = static_cast<const btBoxShape&>(other).getHalfExtentsWithMargin();
            otherMin = -otherMax;
        } else {
            other.getAabb(btTransform::getIdentity(), otherMin, otherMax);
        }
        for (int i = 0; i < 3; ++i)
            if (sweptMin[i] > otherMax[i] + slack || sweptMax[i] < otherMin[i] - slack) return true;
        return false;
    }

    const btConvexShape& shape;
    btTransform from, to;
    btCollisionWorld::ConvexResultCallback& result;
    btScalar allowedPenetration; // how far past a touch a hit may stop (Bullet's continuous casts)
    ContactAlgorithms* algorithms = nullptr; // the world's contact geometry, for closed-form casts
    bool translates = false;               // the shape ends turned as it starts
    std::optional<RoundedSegment> moving; // the shape at the start, when it translates and is rounded
    btVector3 motion{0, 0, 0};
};

/// Tests the ray against each object the callback lets through, as Bullet's world ray test.
struct RayVisitor : btBroadphaseRayCallback {
    RayVisitor(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
        : result(result) {
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
        }
        m_lambda_max = direction.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) return true;
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                        object->getWorldTransform(), result);
        return true;
    }

    btTransform fromPose, toPose;
    btCollisionWorld::RayResultCallback& result;
};

/// Runs the contact test of a probe against each object the callback lets through.
struct ContactVisitor : btBroadphaseAabbCallback {
    ContactVisitor(btCollisionWorld& world, btCollisionObject& probe,
                   btCollisionWorld::ContactResultCallback& result)
        : world(world), probe(probe), result(result) {}

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object == &probe || !result.needsCollision(object->getBroadphaseHandle())) return true;
        world.contactPairTest(&probe, object, result);
        return true;
    }

    btCollisionWorld& world;
    btCollisionObject& probe;
    btCollisionWorld::ContactResultCallback& result;
};

} // namespace

void SweptBounds(const btConvexShape& shape, const btTransform& from, const btTransform& to, btVector3& boundsMin,
                 btVector3& boundsMax) {
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(from, to, 1, linear, angular);
    btTransform rotation = btTransform::getIdentity();
    rotation.setRotation(from.getRotation());
    shape.calculateTemporalAabb(rotation, btVector3(0, 0, 0), angular, 1, boundsMin, boundsMax);
}

void SweepConvex(PhysicsState& state, uint32_t layerMask, const btConvexShape& shape, const btTransform& from,
                 const btTransform& to, const btVector3& boundsMin, const btVector3& boundsMax,
                 ClosestSweepCallback& callback) {
    SweepVisitor visitor(shape, from, to, callback);
    visitor.algorithms = &state.contactAlgorithms;
    if (state.useLayerTrees)
        state.queryTrees.RayTest(layerMask, from.getOrigin(), to.getOrigin(), visitor, boundsMin, boundsMax);
    else
        state.broadphase->rayTest(from.getOrigin(), to.getOrigin(), visitor, boundsMin, boundsMax);
}

void SweepForContinuousCollision(PhysicsState& state, const btConvexShape& shape, const btTransform& from,
                                 const btTransform& to, btCollisionWorld::ConvexResultCallback& callback) {
    btVector3 boundsMin, boundsMax;
    SweptBounds(shape, from, to, boundsMin, boundsMax);
    SweepVisitor visitor(shape, from, to, callback, state.world->getDispatchInfo().m_allowedCcdPenetration);
    visitor.algorithms = &state.contactAlgorithms;
    // the leaves the whole swept box overlaps (a limb's sweep is short: box tests are cheaper
    // than the ray's slab tests, for the same few leaves)
    struct Leaves : btBroadphaseAabbCallback {
        explicit Leaves(SweepVisitor& visitor) : visitor(visitor) {}
        bool process(const btBroadphaseProxy* proxy) override { return visitor.process(proxy); }
        SweepVisitor& visitor;
    } leaves(visitor);
    btVector3 sweptMin = from.getOrigin() + boundsMin, sweptMax = from.getOrigin() + boundsMax;
    sweptMin.setMin(to.getOrigin() + boundsMin);
    sweptMax.setMax(to.getOrigin() + boundsMax);
    state.broadphase->aabbTest(sweptMin, sweptMax, leaves);
}

void RayTest(PhysicsState& state, uint32_t layerMask, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback) {
    if (!state.useLayerTrees) {
        state.world->rayTest(from, to, callback);
        return;
    }
    RayVisitor visitor(from, to, callback);
    state.queryTrees.RayTest(layerMask, from, to, visitor);
}

void ContactTest(PhysicsState& state, uint32_t layerMask, btCollisionObject& probe,
                 btCollisionWorld::ContactResultCallback& callback) {
    if (!state.useLayerTrees) {
        state.world->contactTest(&probe, callback);
        return;
    }
    btVector3 boundsMin, boundsMax;
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), boundsMin, boundsMax);
    ContactVisitor visitor(*state.world, probe, callback);
    state.queryTrees.AabbTest(layerMask, boundsMin, boundsMax, visitor);
}

bool QueryGate::ObjectPasses(const btCollisionObject* object) const {
    if (object->getUserPointer() != &state_) return false;
    ObjectInfo info = state_.Describe(*object);
    if (info.trigger && !filter_.includeTriggers) return false;
    if (filter_.ignoreBody.IsSet() && info.body >= 0 && state_.BodyIdOf(info.body) == filter_.ignoreBody)
        return false;
    return (info.layers & filter_.layerMask) != 0;
}

bool QueryGate::SlotPasses(int32_t slot) const {
    if (slot < 0) return false;
    const ColliderRecord* c = state_.colliders.At(static_cast<uint32_t>(slot));
    if (!c || !c->attached) return false;
    if (c->trigger && !filter_.includeTriggers) return false;
    if ((filter_.layerMask & (1u << c->layer)) == 0) return false;
    return !(filter_.ignoreBody.IsSet() && c->body >= 0 && state_.BodyIdOf(c->body) == filter_.ignoreBody);
}

bool QueryGate::Older(int32_t a, int32_t b) const {
    return state_.colliders.At(static_cast<uint32_t>(a))->serial < state_.colliders.At(static_cast<uint32_t>(b))->serial;
}

int32_t QueryGate::ColliderPasses(const btCollisionObject* object, int childIndex) const {
    int32_t slot = state_.ColliderAtContact(*object, childIndex);
    return SlotPasses(slot) ? slot : -1;
}

int32_t QueryGate::ShapePasses(const btCollisionShape* shape) const {
    int32_t slot = state_.ColliderOfShape(shape);
    return SlotPasses(slot) ? slot : -1;
}

bool ClosestRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return gate.ObjectPasses(ObjectOf(proxy));
}

btScalar ClosestRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                             bool normalInWorldSpace) {
    int32_t slot = gate.ColliderPasses(result.m_collisionObject, ChildIndex(result.m_localShapeInfo));
    // a collider that does not count must not shorten the ray for the others
    if (slot < 0 || result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    hit.collider = slot;
    hit.fraction = result.m_hitFraction;
    hit.normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    hit.point.setInterpolate3(from, to, result.m_hitFraction);
    return result.m_hitFraction;
}

bool AllRaysCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return gate.ObjectPasses(ObjectOf(proxy));
}

btScalar AllRaysCallback::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    int32_t slot = gate.ColliderPasses(result.m_collisionObject, ChildIndex(result.m_localShapeInfo));
    if (slot < 0) return m_closestHitFraction;
    m_collisionObject = result.m_collisionObject;
    RawHit h;
    h.collider = slot;
    h.fraction = result.m_hitFraction;
    h.normal = normalInWorldSpace
                   ? result.m_hitNormalLocal
                   : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    h.point.setInterpolate3(from, to, result.m_hitFraction);
    hits.push_back(h);
    return m_closestHitFraction;
}

bool ClosestSweepCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return gate.ObjectPasses(ObjectOf(proxy));
}

btScalar ClosestSweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                               bool normalInWorldSpace) {
    int32_t slot = gate.ColliderPasses(result.m_hitCollisionObject, ChildIndex(result.m_localShapeInfo));
    if (slot < 0 || result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    // colliders met at the same distance (a sweep starting against several): the oldest wins,
    // whichever order they were visited in
    if (result.m_hitFraction == m_closestHitFraction && hit.collider >= 0 && !gate.Older(slot, hit.collider))
        return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    hit.collider = slot;
    hit.fraction = result.m_hitFraction;
    hit.normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    hit.point = result.m_hitPointLocal; // Bullet passes the world point here
    return result.m_hitFraction;
}

bool OverlapCallback::needsCollision(btBroadphaseProxy* proxy) const {
    const btCollisionObject* object = ObjectOf(proxy);
    return object != probe && gate.ObjectPasses(object);
}

btScalar OverlapCallback::addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int,
                                          int, const btCollisionObjectWrapper* wrap1, int, int) {
    // only real overlaps count: Bullet also reports points just short of touching
    if (point.getDistance() > 0) return 0;
    const btCollisionObjectWrapper* other = wrap0->getCollisionObject() == probe ? wrap1 : wrap0;
    int32_t slot = gate.ShapePasses(other->getCollisionShape());
    if (slot >= 0) colliders.push_back(slot);
    return 0;
}

bool PushOutCallback::needsCollision(btBroadphaseProxy* proxy) const {
    const btCollisionObject* object = ObjectOf(proxy);
    return object != probe && gate.ObjectPasses(object);
}

btScalar PushOutCallback::addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int,
                                          int, const btCollisionObjectWrapper* wrap1, int, int) {
    if (point.getDistance() >= 0) return 0;
    bool probeIsA = wrap0->getCollisionObject() == probe;
    const btCollisionObjectWrapper* other = probeIsA ? wrap1 : wrap0;
    int32_t slot = gate.ShapePasses(other->getCollisionShape());
    if (slot < 0) return 0;
    // the normal points from B to A: along it when the probe is A, against it when it is B
    btVector3 push = point.m_normalWorldOnB * (-point.getDistance()) * (probeIsA ? 1.f : -1.f);
    for (auto& [collider, deepestPush] : deepest)
        if (collider == slot) {
            if (push.length2() > deepestPush.length2()) deepestPush = push;
            return 0;
        }
    deepest.emplace_back(slot, push);
    return 0;
}

btScalar PairOverlapCallback::addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0,
                                              int, int, const btCollisionObjectWrapper* wrap1, int, int) {
    if (point.getDistance() > 0) return 0;
    int32_t a = state.ColliderOfShape(wrap0->getCollisionShape());
    int32_t b = state.ColliderOfShape(wrap1->getCollisionShape());
    if (a < 0 || b < 0) return 0;
    auto pair = std::make_pair(a, b);
    if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(pair);
    return 0;
}

bool ContinuousSweepCallback::needsCollision(btBroadphaseProxy* proxy) const {
    const btCollisionObject* other = ObjectOf(proxy);
    if (other == &body || !other->hasContactResponse() || !body.checkCollideWith(other)) return false;
    return state.ObjectsMayTouch(body, *other);
}

btScalar ContinuousSweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                                  bool normalInWorldSpace) {
    btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                          : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                result.m_hitNormalLocal;
    // surfaces the body moves away from do not stop it
    if (normal.dot(motion) >= 0) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
}

} // namespace platform::detail
