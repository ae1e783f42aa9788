#pragma once
// The hooks through which Bullet asks which pairs may touch and how their materials combine:
// a broadphase filter for pairs that can never touch, a near callback that applies the layer
// matrix and the ignore list to whole objects every step, and the compound-child hooks that
// apply them to single colliders of a body. Internal to platform/physics.

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

class btCollisionDispatcher;
struct btDispatcherInfo;

namespace platform::detail {

class PairFilter : public btOverlapFilterCallback {
public:
    /// Rejects pairs that no setting can ever make touch: two static colliders, or two parts of
    /// the same body.
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

    /// Installs the process-wide Bullet hooks (compound children, contact materials); they
    /// only act on shapes that carry a physics world in their user pointer.
    static void InstallGlobalHooks();
    /// The dispatcher's near callback: filters the pair, then runs Bullet's default.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
};

} // namespace platform::detail
