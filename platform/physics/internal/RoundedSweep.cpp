/*
 * Sweeps a sphere or capsule in a straight line against another by measuring the exact distance
 * between their core segments. Both shapes are first turned into segments; SweepRounded then hands
 * its distance measurement to AdvanceToTouch, which repeats it at each advance until the gap
 * closes or the motion is refused. No state is kept between calls.
 */
#include "platform/physics/internal/RoundedSweep.h"

#include <algorithm>

namespace platform::detail {

namespace {

/// Segments nearer than this cross: their closest points give no direction.
constexpr btScalar CROSSING = btScalar(1e-6);

} // namespace

std::optional<RoundedSegment> AsRoundedSegment(const btCollisionShape& shape, const btTransform& pose) {
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
        const auto& sphere = static_cast<const btSphereShape&>(shape);
        return RoundedSegment{pose.getOrigin(), pose.getOrigin(), sphere.getRadius()};
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        // getHalfHeight leaves out the round caps, so the ends are the cap centres: half height 1
        // and radius 0.5 give a core 2 long in a capsule 3 long.
        btVector3 half = pose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
        return RoundedSegment{pose.getOrigin() - half, pose.getOrigin() + half, capsule.getRadius()};
    }
    default:
        return std::nullopt;
    }
}

void ClosestPointsOfSegments(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1,
                             btVector3& onP, btVector3& onQ) {
    const btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    const btScalar tiny = SIMD_EPSILON;
    btScalar s = 0, t = 0;
    if (a <= tiny && e <= tiny) {
        // two points
    } else if (a <= tiny) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= tiny) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denominator = a * e - b * b;
            // parallel segments (denominator 0) start from the first one's start
            s = denominator > tiny ? std::clamp((b * f - c * e) / denominator, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            // The best t fell off the second segment, so it is pinned to the near end and s is
            // solved again for that end. With p from (0,0,0) to (2,0,0) and q from (1,1,0) to
            // (2,2,0), s is 0 and t is -1 at first; pinning t to 0 moves s to 0.5.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    onP = p0 + d1 * s;
    onQ = q0 + d2 * t;
}

RoundedSweepResult SweepRounded(const RoundedSegment& moving, const btVector3& motion, const RoundedSegment& still,
                                RoundedSweepHit& hit, btScalar allowedPenetration) {
    auto measure = [&](btScalar lambda, btScalar& gap, btVector3& normal, btVector3& onStill) {
        btVector3 offset = motion * lambda, onMoving, onCore;
        ClosestPointsOfSegments(moving.a + offset, moving.b + offset, still.a, still.b, onMoving, onCore);
        btVector3 between = onMoving - onCore;
        btScalar length = between.length();
        if (length < CROSSING) return false;
        normal = between / length;
        // Cores 2 apart with radii of 0.5 and an allowance of 0.1 leave a gap of 1.1, so the
        // advance goes 0.1 past bare contact.
        gap = length - moving.radius - still.radius + allowedPenetration;
        onStill = onCore + normal * still.radius;
        return true;
    };
    return AdvanceToTouch(motion, measure, hit);
}

} // namespace platform::detail
