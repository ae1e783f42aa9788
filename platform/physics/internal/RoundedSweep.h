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

/// Sweeps `moving` along `motion` against `still`, stopping `allowedPenetration` past the touch
/// (as Bullet's caster does for its continuous collision). Undecided when the two start with
/// crossing segments (no direction to push along): the caller falls back to a general method.
RoundedSweepResult SweepRounded(const RoundedSegment& moving, const btVector3& motion, const RoundedSegment& still,
                                RoundedSweepHit& hit, btScalar allowedPenetration = 0);

} // namespace platform::detail
