#pragma once
// PhysicsWorld: a rigid-body simulation on Bullet 3 that knows nothing of scenes. It owns
// bodies, colliders and joints (reached through handles), steps them one fixed step at a time,
// collects the step's trigger and collision notifications, and answers layer-filtered queries.
//
// Determinism: the same calls in the same order give bit-identical results on one build (one
// thread, one Bullet step per Step, sorted pairs, no randomised solver order).

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsCollider.h"
#include "platform/physics/PhysicsJoint.h"
#include "platform/physics/PhysicsSettings.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace detail {
class PhysicsState;
class ShapeCache;
}

class PhysicsWorld {
public:
    /// Builds an empty world; every layer collides with every layer.
    explicit PhysicsWorld(const PhysicsWorldSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Stepping.
    /// Runs the pre-step callback, then advances the simulation by dt seconds in one Bullet step
    /// (no sub-steps), then gathers the step's notifications. dt ≤ 0 is logged and ignored.
    void Step(float dt);
    /// Steps by the fixed step.
    void Step() { Step(FixedStep()); }
    /// Seconds of one fixed step (also the step that joint torques and break forces assume).
    float FixedStep() const;
    /// Sets the fixed step; values ≤ 0 are logged and ignored.
    void SetFixedStep(float seconds);
    /// Number of steps run so far.
    int64_t StepCount() const;
    Vector3 Gravity() const;
    void SetGravity(const Vector3& gravity);
    /// m/s no dynamic body exceeds (see PhysicsWorldSettings::maxLinearSpeed).
    float MaxLinearSpeed() const;
    /// Sets the top speed; values ≤ 0 turn the cap off.
    void SetMaxLinearSpeed(float metresPerSecond);
    /// Bodies put back at rest so far after a step left them with a non-finite pose or velocity.
    int64_t NonFiniteBodyCount() const;
    int SolverIterations() const;
    /// Sets the solver's iterations per step (at least 1).
    void SetSolverIterations(int iterations);
    /// Sets a function called at the start of every step, before the simulation, with the step's
    /// seconds: the place for drives and pin forces (forces added there act in that step).
    void SetPreStepCallback(std::function<void(float)> callback);

    // Layers.
    /// Lets colliders on layers a and b touch (or not); the change applies from the next step.
    /// Layers outside 0-31 are logged and ignored.
    void SetLayerCollision(int a, int b, bool collide);
    /// Whether colliders on layers a and b touch; false for layers outside 0-31.
    bool LayerCollides(int a, int b) const;
    /// The layers that a layer collides with, as a mask; 0 for layers outside 0-31.
    uint32_t LayerCollisionMask(int layer) const;
    /// Keeps two colliders from touching each other (or lets them again), whatever their layers.
    void IgnoreCollision(ColliderId a, ColliderId b, bool ignore = true);
    /// Whether IgnoreCollision is set for the pair.
    bool IsCollisionIgnored(ColliderId a, ColliderId b) const;

    // Bodies.
    /// Creates a body (with no colliders yet).
    BodyId CreateBody(const BodySettings& settings = {});
    /// Destroys a body with its colliders and the joints that name it; their touching pairs end
    /// without a left notification. Stale handles are ignored.
    void DestroyBody(BodyId body);
    bool IsValid(BodyId body) const;
    /// A view of a body; a stale handle gives a view whose calls log and return defaults.
    PhysicsBody Body(BodyId body);
    int BodyCount() const;

    // Colliders.
    /// Adds a collider to a body, placed by the settings' local pose. Returns an unset handle
    /// (and logs) when the body is stale.
    ColliderId AddCollider(BodyId body, const ColliderSettings& settings);
    /// Creates a collider with no body, placed in the world by the settings' pose.
    ColliderId CreateStaticCollider(const ColliderSettings& settings);
    /// Destroys a collider; its touching pairs end without a left notification.
    void DestroyCollider(ColliderId collider);
    bool IsValid(ColliderId collider) const;
    /// A view of a collider; a stale handle gives a view whose calls log and return defaults.
    PhysicsCollider Collider(ColliderId collider);
    /// Whether a collider still is as a query saw it: it exists, is enabled and solid, its layer's
    /// bit is in the mask, and it has this world pose and shape. One look-up of the collider for
    /// what its view would read call by call (a walker checks the ground it stands on each step).
    bool IsColliderAsSeen(ColliderId collider, uint32_t layerMask, const Vector3& position,
                          const Quaternion& rotation, const ColliderShape& shape) const;
    int ColliderCount() const;

    // Joints.
    /// Creates a joint; returns an unset handle (and logs) when a body is stale or both are the same.
    JointId CreateJoint(const JointSettings& settings);
    void DestroyJoint(JointId joint);
    bool IsValid(JointId joint) const;
    /// A view of a joint; a stale handle gives a view whose calls log and return defaults.
    PhysicsJoint Joint(JointId joint);

    // Notifications of the last step, in the order of the pairs' collider creation. Handles in
    // them may have gone stale if something was destroyed after the step: check before use.
    const std::vector<TriggerEvent>& TriggerEvents() const;
    const std::vector<CollisionEvent>& CollisionEvents() const;
    /// Joints that broke in the last step (they stay valid, broken, until destroyed).
    const std::vector<JointId>& BrokenJoints() const;

    // Queries. A collider counts when its layer's bit is in the mask.
    /// How far, and which way, a capsule between two cap centres must move to get out of the
    /// deepest of the colliders it overlaps that pass the filter (triggers never push). Zero when
    /// it overlaps nothing. Call again from the new place to get out of the others (corners).
    Vector3 CapsulePushOut(const Vector3& point1, const Vector3& point2, float radius,
                           const QueryFilter& filter = {}) const;
    /// Colliders overlapping a sphere, in creation order.
    std::vector<ColliderId> OverlapSphere(const Vector3& center, float radius,
                                          uint32_t layerMask = ALL_LAYERS,
                                          bool includeTriggers = false) const;
    /// The nearest collider along a ray (direction need not be unit length), or nothing. Rays
    /// that start inside a collider do not hit it.
    std::optional<RayHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  const QueryFilter& filter = {}) const;
    /// Every collider along a ray, nearest first (ties in creation order).
    std::vector<RayHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                   const QueryFilter& filter = {}) const;
    /// The first collider a sphere touches moving along a direction, or nothing.
    std::optional<SweepHit> SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                       float maxDistance, const QueryFilter& filter = {}) const;
    /// The first collider a capsule (between two cap centres) touches moving along a direction.
    std::optional<SweepHit> CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                                        const Vector3& direction, float maxDistance,
                                        const QueryFilter& filter = {}) const;
    /// The first collider a shape touches moving from one point to another with a fixed rotation.
    std::optional<SweepHit> ConvexSweep(const ColliderShape& shape, const Quaternion& rotation,
                                        const Vector3& from, const Vector3& to,
                                        const QueryFilter& filter = {}) const;

    /// The simulation behind the handles (used by the views).
    detail::PhysicsState& State() const { return *state_; }

private:
    std::unique_ptr<detail::PhysicsState> state_;
    std::unique_ptr<detail::ShapeCache> queryShapes_; // the shapes that shape queries sweep
};

} // namespace platform
