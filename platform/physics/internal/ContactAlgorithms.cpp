#include "platform/physics/internal/ContactAlgorithms.h"

#include "platform/physics/internal/ContactGeometry.h"
#include "platform/physics/internal/RoundedSweep.h"

#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <iterator>
#include <new>
#include <tuple>

namespace platform::detail {

// Bullet's algorithm pool hands out blocks as large as its largest own algorithm, of which the
// sphere-box one is a member; a larger algorithm would overrun its block.
static_assert(sizeof(RoundContactAlgorithm) <= sizeof(btSphereBoxCollisionAlgorithm),
              "the algorithm must fit Bullet's algorithm pool");

namespace {

/// Bullet's Y axis cylinder reports up axis 1; X and Z cylinders keep Bullet's algorithm.
constexpr int CYLINDER_UP_Y = 1;
/// Hulls' faces kept with no pair on them before the unused ones are let go: a match has a
/// handful of hulls, items with hull colliders come and go.
constexpr size_t KEPT_HULLS = 16;


} // namespace

ContactCore CoreOf(const btCollisionShape& shape, const HullFaces* hull, btScalar& margin) {
    ContactCore core;
    switch (shape.getShapeType()) {
    case CONVEX_HULL_SHAPE_PROXYTYPE:
        core.kind = ContactCore::Kind::Hull;
        core.hull = hull;
        margin = static_cast<const btConvexHullShape&>(shape).getMargin();
        break;
    case BOX_SHAPE_PROXYTYPE: {
        const auto& box = static_cast<const btBoxShape&>(shape);
        core.kind = ContactCore::Kind::Box;
        core.halfExtents = box.getHalfExtentsWithoutMargin();
        margin = box.getMargin();
        break;
    }
    case CYLINDER_SHAPE_PROXYTYPE: {
        const auto& cylinder = static_cast<const btCylinderShape&>(shape);
        core.kind = ContactCore::Kind::CylinderY;
        core.halfExtents = cylinder.getHalfExtentsWithoutMargin();
        margin = cylinder.getMargin();
        break;
    }
    default:
        core.kind = ContactCore::Kind::Point;
        margin = static_cast<const btSphereShape&>(shape).getRadius();
        break;
    }
    return core;
}

btCollisionAlgorithm* RoundContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    const btCollisionShape* other = (m_swapped ? body0 : body1)->getCollisionShape();
    HullFaces* faces = nullptr;
    if (!owner || !owner->TakeCore(*other, faces))
        return fallback ? fallback->CreateCollisionAlgorithm(info, body0, body1) : nullptr;
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(RoundContactAlgorithm));
    return new (memory) RoundContactAlgorithm(info, body0, body1, m_swapped, faces);
}

RoundContactAlgorithm::RoundContactAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                             const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1, bool isSwapped,
                                             HullFaces* hullFaces)
    : btActivatingCollisionAlgorithm(info, body0, body1), manifold(info.m_manifold), hull(hullFaces),
      swapped(isSwapped) {
    const btCollisionObject* round = (swapped ? body1 : body0)->getCollisionObject();
    const btCollisionObject* other = (swapped ? body0 : body1)->getCollisionObject();
    // an own manifold keeps the round shape first, whichever order the pair came in
    if (!manifold && m_dispatcher->needsCollision(round, other)) {
        manifold = m_dispatcher->getNewManifold(round, other);
        ownManifold = true;
    }
}

RoundContactAlgorithm::~RoundContactAlgorithm() {
    if (ownManifold && manifold) m_dispatcher->releaseManifold(manifold);
    if (hull) ContactAlgorithms::Release(*hull);
}

void RoundContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                             btManifoldResult* resultOut) {
    if (!manifold) return;
    const btCollisionObjectWrapper* round = swapped ? body1 : body0;
    const btCollisionObjectWrapper* other = swapped ? body0 : body1;

    // both shapes in the other shape's frame: the round one as a segment, the other as a core
    const btTransform& otherPose = other->getWorldTransform();
    const RoundedSegment shape = *AsRoundedSegment(*round->getCollisionShape(), otherPose.inverseTimes(round->getWorldTransform()));
    btScalar margin = 0;
    const ContactCore core = CoreOf(*other->getCollisionShape(), hull, margin);

    resultOut->setPersistentManifold(manifold);
    // a contact test may ask for points a little apart as well
    const btScalar threshold = manifold->getContactBreakingThreshold() + resultOut->m_closestPointDistanceThreshold;
    CoreDistance found[3];
    const int count = SegmentContacts(core, shape.b, shape.a, threshold + shape.radius + margin, found);

    // Bullet wants the point on the manifold's second body and the normal pointing away from it
    const bool roundSecond = manifold->getBody0() != round->getCollisionObject();
    for (int i = 0; i < count; ++i) {
        const btVector3 normal = otherPose.getBasis() * found[i].normal;
        const btVector3 onOther = otherPose * (found[i].point + found[i].normal * margin);
        const btScalar depth = found[i].distance - shape.radius - margin;
        if (roundSecond)
            resultOut->addContactPoint(-normal, onOther + normal * depth, depth);
        else
            resultOut->addContactPoint(normal, onOther, depth);
    }
    // points from earlier steps that drifted apart go, as in Bullet's own algorithms
    if (ownManifold && manifold->getNumContacts()) resultOut->refreshContactPoints();
}

btScalar RoundContactAlgorithm::calculateTimeOfImpact(btCollisionObject*, btCollisionObject*,
                                                      const btDispatcherInfo&, btManifoldResult*) {
    return btScalar(1);
}

void RoundContactAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold && ownManifold) manifolds.push_back(manifold);
}

/// A hull's faces with what they were built from, and how many pairs hold them.
struct ContactAlgorithms::Hull : HullFaces {
    const btCollisionShape* shape = nullptr;
    std::vector<btVector3> points;
    int users = 0;
};

ContactAlgorithms::ContactAlgorithms() = default;
ContactAlgorithms::~ContactAlgorithms() = default;

HullFaces* ContactAlgorithms::FacesOf(const btConvexHullShape& shape) {
    // a shape freed and another made at its address must not find the old faces
    const int count = shape.getNumPoints();
    auto same = [&](const Hull& h) {
        if (h.shape != &shape || static_cast<int>(h.points.size()) != count) return false;
        for (int i = 0; i < count; ++i)
            if (h.points[static_cast<size_t>(i)] != shape.getScaledPoint(i)) return false;
        return true;
    };
    Hull* found = nullptr;
    for (const std::unique_ptr<Hull>& h : hulls)
        if (same(*h)) found = h.get();
    if (!found) {
        if (hulls.size() >= KEPT_HULLS)
            hulls.erase(std::remove_if(hulls.begin(), hulls.end(), [](const auto& h) { return h->users == 0; }),
                        hulls.end());
        auto made = std::make_unique<Hull>();
        made->shape = &shape;
        for (int i = 0; i < count; ++i)
            made->points.push_back(shape.getScaledPoint(i));
        static_cast<HullFaces&>(*made) = HullFaces::Build(made->points.data(), count);
        found = made.get();
        hulls.push_back(std::move(made));
    }
    if (found->faces.empty()) return nullptr;
    ++found->users;
    return found;
}

void ContactAlgorithms::Release(HullFaces& faces) { --static_cast<Hull&>(faces).users; }

bool ContactAlgorithms::TakeCore(const btCollisionShape& shape, HullFaces*& faces) {
    faces = nullptr;
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
    case SPHERE_SHAPE_PROXYTYPE:
        return true;
    case CYLINDER_SHAPE_PROXYTYPE:
        return static_cast<const btCylinderShape&>(shape).getUpAxis() == CYLINDER_UP_Y;
    case CONVEX_HULL_SHAPE_PROXYTYPE:
        return (faces = FacesOf(static_cast<const btConvexHullShape&>(shape))) != nullptr;
    default:
        return false;
    }
}

void ContactAlgorithms::Register(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration) {
    // the round shape first; each pair is registered in both orders
    struct Pair {
        int round, other;
    };
    constexpr Pair PAIRS[] = {{CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
                              {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE},
                              {CAPSULE_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE},
                              {CAPSULE_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE},
                              {SPHERE_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE},
                              {SPHERE_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE}};
    static_assert(2 * std::size(PAIRS) == std::tuple_size_v<decltype(funcs)>);
    size_t next = 0;
    for (const Pair& pair : PAIRS) {
        for (bool swapped : {false, true}) {
            RoundContactAlgorithm::CreateFunc& func = funcs[next++];
            const int type0 = swapped ? pair.other : pair.round;
            const int type1 = swapped ? pair.round : pair.other;
            func.m_swapped = swapped;
            func.owner = this;
            func.fallback = configuration.getCollisionAlgorithmCreateFunc(type0, type1);
            dispatcher.registerCollisionCreateFunc(type0, type1, &func);
            // the same for the world's contact tests (triggers, overlap queries)
            RoundContactAlgorithm::CreateFunc& closest = closestFuncs[next - 1];
            closest.m_swapped = swapped;
            closest.owner = this;
            closest.fallback = configuration.getClosestPointsAlgorithmCreateFunc(type0, type1);
            dispatcher.registerClosestPointsCreateFunc(type0, type1, &closest);
        }
    }
}

} // namespace platform::detail
