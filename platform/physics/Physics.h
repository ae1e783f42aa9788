#pragma once
// platform/physics: rigid bodies, colliders, triggers, joints and queries for the game, on
// Bullet 3 (single precision); Bullet stays behind these headers.
//
// Game code uses the components (Rigidbody, Box/Sphere/Capsule/MeshCollider, Joint), receives
// OnTrigger*/OnCollision* on its own components, and asks questions through Physics. Below them
// PhysicsWorld is the simulation on its own, stepped by hand: tests and benchmarks drive it
// directly.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsCollider.h"
#include "platform/physics/PhysicsJoint.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <vector>

namespace platform {

/// Whether a query reports triggers: as the global setting says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

/// Queries and settings of the current world's physics. Without a world every call logs an
/// error and returns nothing.
class Physics {
public:
    /// Longest ray a query traces when asked for an unbounded one (metres).
    static constexpr float MAX_DISTANCE = 1e5f;

    /// Colliders overlapping a sphere, in the order they were created.
    static std::vector<Collider*>
    OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = ALL_LAYERS,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The nearest collider along a ray; false when there is none.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = MAX_DISTANCE, uint32_t layerMask = ALL_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Whether any collider lies along a ray.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = MAX_DISTANCE,
                        uint32_t layerMask = ALL_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider along a ray, nearest first.
    static std::vector<RaycastHit>
    RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = MAX_DISTANCE,
               uint32_t layerMask = ALL_LAYERS,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The first collider a sphere meets moving along a direction.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = MAX_DISTANCE, uint32_t layerMask = ALL_LAYERS,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The first collider a capsule (between two cap centres) meets moving along a direction.
    static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                            const Vector3& direction, RaycastHit& hit, float maxDistance = MAX_DISTANCE,
                            uint32_t layerMask = ALL_LAYERS,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Keeps two colliders from touching (or lets them again); it lasts while both exist.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(Collider* a, Collider* b);
    /// Keeps colliders on two layers from touching (or lets them again).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    /// Lets colliders on two layers touch or not.
    static void SetLayerCollision(int layerA, int layerB, bool collide);
    static bool LayerCollides(int layerA, int layerB);

    static Vector3 Gravity();
    static void SetGravity(const Vector3& gravity);
    /// Whether queries report triggers when they say UseGlobal (default true).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    /// Applies transforms that game code moved to the physics world now.
    static void SyncTransforms();
};

} // namespace platform
