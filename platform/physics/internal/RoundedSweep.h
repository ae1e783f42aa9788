#pragma once
// Sweeps between spheres and capsules in closed form. Both are "rounded segments" (a sphere is a
// segment of length zero): the distance between two of them is the distance between their
// segments less both radii, so a translating one can be advanced to its first touch with exact
// distances instead of GJK. The advancement follows Bullet's btContinuousConvexCollision step for
// step (the same stopping distance, the same refusals for motion that does not close the gap),
// so a sweep answers as Bullet's would, only cheaper.

#include <btBulletCollisionCommon.h>

#include <optional>

namespace platform::detail {

struct RoundedSegment {
    btVector3 a, b; ///< ends of the core segment (equal for a sphere)
    btScalar radius = 0;
};

/// The shape as a rounded segment at the pose, or nothing for other shapes.
std::optional<RoundedSegment> AsRoundedSegment(const btCollisionShape& shape, const btTransform& pose);

/// Closest points of two segments: `onP` on p0-p1, `onQ` on q0-q1.
void ClosestPointsOfSegments(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1,
                             btVector3& onP, btVector3& onQ);

struct RoundedSweepHit {
    btScalar fraction = 0; ///< of the motion, where the moving shape first touches
    btVector3 normal;      ///< from the still shape toward the moving one
    btVector3 point;       ///< on the still shape's surface
};

enum class RoundedSweepResult { Hit, Miss, Undecided };

/// Bullet's continuous caster's advancement (linear motion only), on any exact gap: `measure(lambda,
/// gap, normal, point)` gives the gap (less the allowed penetration) with the moving shape
/// advanced by lambda of `motion`, the normal from the still shape toward the moving one and the
/// still shape's surface point, or false where it has no direction.
template <class Measure>
RoundedSweepResult AdvanceToTouch(const btVector3& motion, Measure&& measure, RoundedSweepHit& hit) {
    constexpr btScalar TOUCH_DISTANCE = btScalar(0.001); // where Bullet's caster stops
    constexpr int MAX_ADVANCES = 64;                     // and when it gives up
    btScalar gap = 0;
    btVector3 normal, point;
    if (motion.length2() == 0) return RoundedSweepResult::Miss;
    if (!measure(btScalar(0), gap, normal, point)) return RoundedSweepResult::Undecided;
    // the still shape's motion relative to the moving one, along the normal: the gap closes
    // while it is positive
    const btVector3 relative = -motion;
    if (relative.dot(normal) <= SIMD_EPSILON) return RoundedSweepResult::Miss;
    btScalar lambda = 0, lastLambda = 0;
    int advances = 0;
    while (gap > TOUCH_DISTANCE) {
        btScalar closing = relative.dot(normal);
        if (closing <= SIMD_EPSILON) return RoundedSweepResult::Miss;
        lambda += gap / closing;
        if (lambda > 1 || lambda < 0 || lambda <= lastLambda) return RoundedSweepResult::Miss;
        lastLambda = lambda;
        if (!measure(lambda, gap, normal, point)) return RoundedSweepResult::Undecided;
        if (++advances > MAX_ADVANCES) return RoundedSweepResult::Miss;
    }
    hit.fraction = lambda;
    hit.normal = normal;
    hit.point = point;
    return RoundedSweepResult::Hit;
}

/// Bullet's GJK ray-cast caster's advancement (btGjkConvexCast) on an exact gap, with `measure`
/// as for AdvanceToTouch: a touch needs the motion to close the gap there, and a gap gone below
/// zero after an advance is a touch at that advance.
template <class Measure>
RoundedSweepResult AdvanceLikeGjkCast(const btVector3& motion, Measure&& measure, RoundedSweepHit& hit) {
    constexpr btScalar TOUCH_DISTANCE = btScalar(0.001);
    constexpr int MAX_ADVANCES = 32;
    btScalar gap = 0;
    btVector3 normal, point;
    if (!measure(btScalar(0), gap, normal, point)) return RoundedSweepResult::Undecided;
    btScalar lambda = 0, lastLambda = 0;
    int advances = 0;
    bool wentIn = false;
    while (gap > TOUCH_DISTANCE) {
        if (++advances > MAX_ADVANCES) return RoundedSweepResult::Miss;
        btScalar along = motion.dot(normal);
        if (!(along < 0)) return RoundedSweepResult::Miss; // opening or sliding: never closer
        lambda -= gap / along;
        if (lambda > 1 || lambda < 0 || lambda <= lastLambda) return RoundedSweepResult::Miss;
        lastLambda = lambda;
        if (!measure(lambda, gap, normal, point)) return RoundedSweepResult::Undecided;
        if (gap < 0) { // an advance went in: the touch is here
            wentIn = true;
            break;
        }
    }
    // otherwise (also when it started touching or inside) only motion into the other counts
    if (!wentIn && motion.dot(normal) >= 0) return RoundedSweepResult::Miss;
    hit.fraction = lambda;
    hit.normal = normal;
    hit.point = point;
    return RoundedSweepResult::Hit;
}

/// Sweeps `moving` along `motion` against `still`, stopping `allowedPenetration` past the touch
/// (as Bullet's caster does for its continuous collision). Undecided when the two start with
/// crossing segments (no direction to push along): the caller falls back to a general method.
RoundedSweepResult SweepRounded(const RoundedSegment& moving, const btVector3& motion, const RoundedSegment& still,
                                RoundedSweepHit& hit, btScalar allowedPenetration = 0);

} // namespace platform::detail
