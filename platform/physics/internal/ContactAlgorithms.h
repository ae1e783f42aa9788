#pragma once
// Contact generation for the pairs fighters make most, in closed form instead of Bullet's GJK
// and EPA: capsule against box, capsule against sphere, and sphere or capsule against a Y-axis
// cylinder or a convex hull (the hexagonal floors). A sphere is a point and a capsule a segment,
// each grown by its radius; the other shape is a core grown by its margin (see ContactGeometry).
// A capsule gives a contact for each end sphere near the other shape, plus its closest point
// between the ends when that is clearly closer (lying across an edge), so a lying limb is held
// at once instead of gathering points over several steps. Internal to platform/physics; the
// fighter bench's plain ragdolls use it too.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include <array>
#include <memory>
#include <vector>

class btCollisionConfiguration;
class btCollisionShape;
class btCollisionDispatcher;
class btConvexHullShape;
class btPersistentManifold;

namespace platform::detail {

class ContactAlgorithms;
struct HullFaces;
struct ContactCore;

/// One pair of a round shape (sphere or capsule) with a box, a Y-axis cylinder, a convex hull
/// or a sphere.
class RoundContactAlgorithm : public btActivatingCollisionAlgorithm {
public:
    /// Builds the algorithm from Bullet's dispatcher.
    struct CreateFunc : public btCollisionAlgorithmCreateFunc {
        /// Bullet's own algorithm for this pair, used for cylinders about another axis and flat hulls.
        btCollisionAlgorithmCreateFunc* fallback = nullptr;
        /// Where hulls' faces are kept.
        ContactAlgorithms* owner = nullptr;

        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    /// swapped: the round shape is body1; hull: the other shape's faces when it is a hull. Uses
    /// the info's manifold if it has one, else its own.
    RoundContactAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, bool swapped, HullFaces* hull);
    ~RoundContactAlgorithm() override;

    /// Replaces this step's contacts of the pair in its manifold.
    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    /// No time of impact: continuous collision goes through Bullet's convex casts.
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    /// The manifold, if this algorithm owns it.
    void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
    btPersistentManifold* manifold = nullptr;
    HullFaces* hull = nullptr; // shared with the other pairs on the same hull
    bool ownManifold = false;
    bool swapped = false;
};

/// The core of a box, a Y-axis cylinder, a hull (with its faces) or a sphere, and the margin
/// that grows it to the surface.
ContactCore CoreOf(const btCollisionShape& shape, const HullFaces* hull, btScalar& margin);

/// The closed-form algorithms for one dispatcher; must outlive the dispatcher it registers on.
class ContactAlgorithms {
public:
    /// Puts the algorithms on the dispatcher for both orders of each pair; configuration is the
    /// one the dispatcher was made with (its algorithms stay the fallback).
    void Register(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration);
    ContactAlgorithms();
    ~ContactAlgorithms();

    /// Whether the shape has a core the closed-form geometry handles (a box, a sphere, a Y-axis
    /// cylinder, a hull that spans a volume); a hull's faces are taken for the caller, who gives
    /// them back with Release.
    bool TakeCore(const btCollisionShape& shape, HullFaces*& faces);
    /// The faces of a hull, worked out once for every pair that touches it (the pair's algorithm
    /// holds them until it goes); null for a hull that spans no volume.
    HullFaces* FacesOf(const btConvexHullShape& shape);
    /// Lets go of faces taken with FacesOf.
    static void Release(HullFaces& faces);

private:
    struct Hull;
    std::array<RoundContactAlgorithm::CreateFunc, 12> funcs;        // contacts of the step
    std::array<RoundContactAlgorithm::CreateFunc, 12> closestFuncs; // contact tests and overlaps
    std::vector<std::unique_ptr<Hull>> hulls;
};

} // namespace platform::detail
