/*
 * Puts a checked public surface over PhysicsState, which holds the bodies, colliders, joints and
 * the Bullet world. Calls that change or read the simulation mostly validate their arguments and
 * pass them on, and handles are resolved through the state so that a stale one comes back as null.
 * The spatial queries do their work here: they call EnsureBounds for the wanted layers, run a
 * Bullet test through a QueryGate built from the filter, then turn the raw collider slots into
 * handles and world-space results. Sphere and capsule casts both end in ConvexSweep, which keeps
 * its shapes in queryShapes_ between calls.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/Log.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/PhysicsState.h"
#include "platform/physics/internal/QueryCallbacks.h"
#include "platform/physics/internal/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

namespace platform {

using detail::FromBullet;
using detail::PhysicsState;
using detail::QueryGate;
using detail::ToBullet;

namespace {

// Guards both uses of a layer number, as a row index of layerMatrix and as a shift of a 32-bit
// mask: 0 and 31 pass, while -1 and 32 would read outside the rows or shift by an undefined
// amount.
bool LayerInRange(int layer) {
    return layer >= 0 && layer < 32;
}

/// The unit direction and ray end of a query, or false (and a log line) for a bad request.
bool RayEnds(const char* query, const Vector3& origin, const Vector3& direction, float maxDistance,
             btVector3& from, btVector3& to, Vector3& unit) {
    unit = Vec::Normalized(direction);
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones. A bad distance returns false silently; a zero direction is logged. On failure
    // from and to are left unset, so callers must return at once.
    if (unit == Vector3(0) || !(maxDistance > 0)) {
        if (unit == Vector3(0))
            Log::Warning(std::string("PHYSICS: ") + query + " with a zero direction finds nothing");
        return false;
    }
    from = ToBullet(origin);
    to = ToBullet(origin + unit * maxDistance);
    return true;
}

} // namespace

PhysicsWorld::PhysicsWorld(const PhysicsWorldSettings& settings)
    : state_(std::make_unique<PhysicsState>(settings)), queryShapes_(std::make_unique<detail::ShapeCache>()) {
}

// Defaulted here, where PhysicsState and ShapeCache are complete types, because unique_ptr needs
// the full type to delete what it holds.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
    // The negated test also stops a NaN dt, which dt <= 0 would let through.
    if (!(dt > 0)) {
        Log::Warning("PHYSICS: Step needs a positive time step; nothing was simulated");
        return;
    }
    // A step can't be nested: the inner call returns without simulating and the outer step carries
    // on.
    if (state_->stepping) {
        Log::Error("PHYSICS: Step called from inside a step; ignored");
        return;
    }
    state_->Step(dt);
}

float PhysicsWorld::FixedStep() const {
    return state_->settings.fixedStep;
}

void PhysicsWorld::SetFixedStep(float seconds) {
    // Zero, negative and NaN values leave the previous step length in force.
    if (!(seconds > 0)) {
        Log::Warning("PHYSICS: the fixed step must be positive; it is unchanged");
        return;
    }
    state_->settings.fixedStep = seconds;
}

int64_t PhysicsWorld::StepCount() const {
    return state_->stepCount;
}

Vector3 PhysicsWorld::Gravity() const {
    return state_->settings.gravity;
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    state_->SetGravity(gravity);
}

float PhysicsWorld::MaxLinearSpeed() const {
    return state_->settings.maxLinearSpeed;
}

void PhysicsWorld::SetMaxLinearSpeed(float metresPerSecond) {
    // Negative speeds become 0, and so do NaN and infinity, so the stored limit is finite and at
    // least 0.
    state_->settings.maxLinearSpeed = std::isfinite(metresPerSecond) ? std::max(0.f, metresPerSecond) : 0.f;
}

int64_t PhysicsWorld::NonFiniteBodyCount() const {
    return state_->nonFiniteBodies;
}

int PhysicsWorld::SolverIterations() const {
    return state_->world->getSolverInfo().m_numIterations;
}

void PhysicsWorld::SetSolverIterations(int iterations) {
    // The count lives in two places, the settings and Bullet's solver info, and SolverIterations
    // reads Bullet's copy; both must be written together or they drift apart. A request for 0 or
    // less becomes 1.
    state_->settings.solverIterations = std::max(1, iterations);
    state_->world->getSolverInfo().m_numIterations = state_->settings.solverIterations;
}

void PhysicsWorld::SetPreStepCallback(std::function<void(float)> callback) {
    // There is one slot, so a new callback replaces the earlier one and an empty function leaves
    // none.
    state_->preStep = std::move(callback);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (!LayerInRange(a) || !LayerInRange(b)) {
        Log::Warning("PHYSICS: SetLayerCollision with a layer outside 0-31; ignored");
        return;
    }
    state_->SetLayerCollision(a, b, collide);
}

bool PhysicsWorld::LayerCollides(int a, int b) const {
    if (!LayerInRange(a) || !LayerInRange(b)) return false;
    // Reads bit b of row a and not bit a of row b, so the answer is the same both ways round only
    // while the two rows agree.
    return (state_->layerMatrix[static_cast<size_t>(a)] & (1u << b)) != 0;
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    return LayerInRange(layer) ? state_->layerMatrix[static_cast<size_t>(layer)] : 0u;
}

// Turns contacts between two colliders off or on again. The flag is noted on both records by slot
// index, then pairs that already exist between their collision objects are dropped and filtered
// again, since a changed flag alone would not touch contacts already made.
void PhysicsWorld::IgnoreCollision(ColliderId a, ColliderId b, bool ignore) {
    detail::ColliderRecord* ca = state_->GetCollider(a);
    detail::ColliderRecord* cb = state_->GetCollider(b);
    if (!ca || !cb || a == b) {
        Log::Warning("PHYSICS: IgnoreCollision needs two different live colliders");
        return;
    }
    state_->FiltersChanged();
    detail::PhysicsState::SetIgnored(*ca, b.index, ignore);
    detail::PhysicsState::SetIgnored(*cb, a.index, ignore);
    // contacts already cached between the two objects must go, so the change applies now
    auto objectOf = [this](const detail::ColliderRecord& c) -> btCollisionObject* {
        // A static collider owns its collision object, while one on a body shares the body's. So
        // the clean-up below works on whole bodies: a pair of colliders on two compound bodies
        // also loses the cached contacts of their neighbours.
        if (c.object) return c.object.get();
        return c.body >= 0 ? state_->bodies.At(static_cast<uint32_t>(c.body))->body.get() : nullptr;
    };
    btCollisionObject* oa = objectOf(*ca);
    btCollisionObject* ob = objectOf(*cb);
    if (oa && ob && ca->attached && cb->attached) {
        state_->CleanPairsBetween(oa, ob);
        state_->RefilterPair(oa, ob);
    }
}

bool PhysicsWorld::IsCollisionIgnored(ColliderId a, ColliderId b) const {
    // A stale handle answers false without a log line. The check must come first, because
    // IsIgnored takes bare slot indices and a reused slot would answer for another collider.
    if (!state_->GetCollider(a) || !state_->GetCollider(b)) return false;
    return state_->IsIgnored(a.index, b.index);
}

BodyId PhysicsWorld::CreateBody(const BodySettings& settings) {
    return state_->CreateBody(settings);
}

void PhysicsWorld::DestroyBody(BodyId body) {
    state_->DestroyBody(body);
}

bool PhysicsWorld::IsValid(BodyId body) const {
    return state_->GetBody(body) != nullptr;
}

PhysicsBody PhysicsWorld::Body(BodyId body) {
    // The view is made for any handle, even a stale one, as it is for Collider and Joint below;
    // IsValid tells whether the handle is live.
    return PhysicsBody(state_.get(), body);
}

int PhysicsWorld::BodyCount() const {
    return state_->bodies.Count();
}

ColliderId PhysicsWorld::AddCollider(BodyId body, const ColliderSettings& settings) {
    // CreateCollider receives the slot index without its generation, so staleness has to be caught
    // here; otherwise the collider would land on whichever body reused the slot.
    if (!state_->GetBody(body)) {
        Log::Error("PHYSICS: AddCollider on a destroyed body");
        return {};
    }
    return state_->CreateCollider(static_cast<int32_t>(body.index), settings);
}

ColliderId PhysicsWorld::CreateStaticCollider(const ColliderSettings& settings) {
    // A body index of -1 means no body; code that reads ColliderRecord::body tests for a negative
    // value before looking up a slot.
    return state_->CreateCollider(-1, settings);
}

void PhysicsWorld::DestroyCollider(ColliderId collider) {
    state_->DestroyCollider(collider);
}

bool PhysicsWorld::IsValid(ColliderId collider) const {
    return state_->GetCollider(collider) != nullptr;
}

PhysicsCollider PhysicsWorld::Collider(ColliderId collider) {
    return PhysicsCollider(state_.get(), collider);
}

// Tells whether a solid, enabled collider on the given layers still has exactly the pose and shape
// the caller saw earlier. A destroyed, disabled or trigger collider answers false.
bool PhysicsWorld::IsColliderAsSeen(ColliderId collider, uint32_t layerMask, const Vector3& position,
                                    const Quaternion& rotation, const ColliderShape& shape) const {
    const detail::ColliderRecord* c = state_->GetCollider(collider);
    if (!c || !c->enabled || c->trigger || (layerMask & (1u << c->layer)) == 0) return false;
    // the world pose as the collider's view works it out: the body's pose times the local one
    const btTransform pose =
        c->body < 0 ? c->local
                    : state_->bodies.At(static_cast<uint32_t>(c->body))->body->getWorldTransform() * c->local;
    // Equality is exact, with no tolerance: a pose that differs in its last bit counts as changed,
    // and so does a rotation stored as -q, although q and -q turn the same way.
    return FromBullet(pose.getOrigin()) == position && FromBullet(pose.getRotation()) == rotation &&
           c->shapeDesc == shape;
}

int PhysicsWorld::ColliderCount() const {
    return state_->colliders.Count();
}

JointId PhysicsWorld::CreateJoint(const JointSettings& settings) {
    return state_->CreateJoint(settings);
}

void PhysicsWorld::DestroyJoint(JointId joint) {
    state_->DestroyJoint(joint);
}

bool PhysicsWorld::IsValid(JointId joint) const {
    return state_->GetJoint(joint) != nullptr;
}

PhysicsJoint PhysicsWorld::Joint(JointId joint) {
    return PhysicsJoint(state_.get(), joint);
}

const std::vector<TriggerEvent>& PhysicsWorld::TriggerEvents() const {
    // The caller gets a reference to the world's own list, not a copy, so events that must outlive
    // later steps have to be copied. The same goes for the two lists below.
    return state_->triggerEvents;
}

const std::vector<CollisionEvent>& PhysicsWorld::CollisionEvents() const {
    return state_->collisionEvents;
}

const std::vector<JointId>& PhysicsWorld::BrokenJoints() const {
    return state_->brokenJoints;
}

// ---------------------------------------------------------------------------------------------
// Queries

std::vector<ColliderId> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                    bool includeTriggers) const {
    std::vector<ColliderId> out;
    if (!(radius > 0)) return out;
    state_->EnsureBounds(layerMask);
    // a temporary sphere probed against the world: cheap, and no upkeep between queries
    btSphereShape sphere(radius);
    // The probe is never added to the world and points at the shape above, so the shape must
    // outlive it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    QueryFilter filter;
    filter.layerMask = layerMask;
    filter.includeTriggers = includeTriggers;
    QueryGate gate(*state_, filter);
    detail::OverlapCallback callback(gate, &probe);
    detail::ContactTest(*state_, layerMask, probe, callback);

    // creation order, each collider once
    std::vector<std::pair<uint64_t, uint32_t>> found;
    // Slots get reused, so slot order says nothing about age; pairing each slot with its serial
    // makes the sort put older colliders first. Sorting also brings repeats together, which
    // std::unique needs to remove them.
    for (int32_t slot : callback.colliders)
        found.emplace_back(state_->colliders.At(static_cast<uint32_t>(slot))->serial,
                           static_cast<uint32_t>(slot));
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (auto& [serial, slot] : found)
        out.push_back(state_->ColliderIdOf(slot));
    return out;
}

// Returns the single vector that moves a capsule out of its deepest overlap, or zero when nothing
// solid overlaps or the radius isn't positive. The two points are the centres of the caps.
Vector3 PhysicsWorld::CapsulePushOut(const Vector3& point1, const Vector3& point2, float radius,
                                     const QueryFilter& filter) const {
    if (!(radius > 0)) return Vector3(0);
    state_->EnsureBounds(filter.layerMask);
    Vector3 axis = point2 - point1;
    float length = glm::length(axis);
    // Points that nearly coincide give no axis to divide by, so the capsule stays unturned; with a
    // length near zero it is practically a sphere, for which the turn makes no difference.
    Quaternion rotation =
        length > 1e-6f ? Quat::FromToRotation(Vector3(0, 1, 0), axis / length) : Quaternion(1, 0, 0, 0);
    // Bullet's capsule height runs between the cap centres, so length goes in as it is, unlike
    // ColliderShape::Capsule, which counts the caps too.
    btCapsuleShape capsule(radius, length);
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(detail::ToBullet(0.5f * (point1 + point2), rotation));
    QueryFilter solid = filter;
    // Triggers don't block movement, so they are left out whatever the caller's filter says.
    solid.includeTriggers = false;
    QueryGate gate(*state_, solid);
    detail::PushOutCallback callback(gate, &probe);
    detail::ContactTest(*state_, filter.layerMask, probe, callback);
    // the deepest overlap only: summing would push twice out of two boxes that share a face
    btVector3 deepest(0, 0, 0);
    // Squared lengths are enough to find the longest: of pushes of 0.1 m and 0.3 m the 0.3 m one
    // is returned, and the smaller overlap may remain after the move.
    for (const auto& entry : callback.deepest)
        if (entry.second.length2() > deepest.length2()) deepest = entry.second;
    return FromBullet(deepest);
}

std::optional<RayHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, const QueryFilter& filter) const {
    btVector3 from, to;
    Vector3 unit;
    if (!RayEnds("Raycast", origin, direction, maxDistance, from, to, unit)) return std::nullopt;
    state_->EnsureBounds(filter.layerMask);
    QueryGate gate(*state_, filter);
    detail::ClosestRayCallback callback(gate, from, to);
    detail::RayTest(*state_, filter.layerMask, from, to, callback);
    // The callback's collider slot stays negative when nothing was hit, so it must be tested
    // before the cast to an unsigned index.
    if (callback.hit.collider < 0) return std::nullopt;
    const detail::ColliderRecord* c = state_->colliders.At(static_cast<uint32_t>(callback.hit.collider));
    RayHit hit;
    hit.collider = state_->ColliderIdOf(static_cast<uint32_t>(callback.hit.collider));
    hit.body = state_->BodyIdOf(c->body);
    hit.point = FromBullet(callback.hit.point);
    hit.normal = Vec::Normalized(FromBullet(callback.hit.normal));
    // The ray is exactly maxDistance long because its direction was normalised, so a fraction of
    // 0.25 on a 20 m ray is 5 m.
    hit.distance = callback.hit.fraction * maxDistance;
    return hit;
}

std::vector<RayHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                             float maxDistance, const QueryFilter& filter) const {
    std::vector<RayHit> out;
    btVector3 from, to;
    Vector3 unit;
    if (!RayEnds("RaycastAll", origin, direction, maxDistance, from, to, unit)) return out;
    state_->EnsureBounds(filter.layerMask);
    QueryGate gate(*state_, filter);
    detail::AllRaysCallback callback(gate, from, to);
    detail::RayTest(*state_, filter.layerMask, from, to, callback);
    for (const detail::RawHit& raw : callback.hits) {
        const detail::ColliderRecord* c = state_->colliders.At(static_cast<uint32_t>(raw.collider));
        RayHit hit;
        hit.collider = state_->ColliderIdOf(static_cast<uint32_t>(raw.collider));
        hit.body = state_->BodyIdOf(c->body);
        hit.point = FromBullet(raw.point);
        hit.normal = Vec::Normalized(FromBullet(raw.normal));
        hit.distance = raw.fraction * maxDistance;
        out.push_back(hit);
    }
    // Hits at equal distance, such as two faces in one plane, are ordered by creation serial, so
    // the result doesn't depend on the order in which the ray test found them.
    std::sort(out.begin(), out.end(), [this](const RayHit& a, const RayHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return state_->colliders.At(a.collider.index)->serial <
               state_->colliders.At(b.collider.index)->serial;
    });
    return out;
}

std::optional<SweepHit> PhysicsWorld::SphereCast(const Vector3& origin, float radius,
                                                 const Vector3& direction, float maxDistance,
                                                 const QueryFilter& filter) const {
    // Normalising makes maxDistance a length in metres however long the direction vector is. A
    // maxDistance of 0 gives equal end points, and ConvexSweep then finds nothing.
    Vector3 unit = Vec::Normalized(direction);
    if (unit == Vector3(0)) {
        Log::Warning("PHYSICS: SphereCast with a zero direction finds nothing");
        return std::nullopt;
    }
    return ConvexSweep(ColliderShape::Sphere(radius), Quaternion(1, 0, 0, 0), origin,
                       origin + unit * maxDistance, filter);
}

std::optional<SweepHit> PhysicsWorld::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                                                  const Vector3& direction, float maxDistance,
                                                  const QueryFilter& filter) const {
    Vector3 unit = Vec::Normalized(direction);
    if (unit == Vector3(0)) {
        Log::Warning("PHYSICS: CapsuleCast with a zero direction finds nothing");
        return std::nullopt;
    }
    // a Y capsule turned from +Y onto the line between the cap centres (an upright one, as a
    // walking body's, needs no turn: FromToRotation gives the identity for it)
    Vector3 axis = point2 - point1;
    float length = glm::length(axis);
    bool upright = axis.x == 0 && axis.z == 0 && axis.y > 0;
    Quaternion rotation = length > 1e-6f && !upright ? Quat::FromToRotation(Vector3(0, 1, 0), axis / length)
                                                     : Quaternion(1, 0, 0, 0);
    Vector3 center = 0.5f * (point1 + point2);
    // ColliderShape counts height end to end, so both caps are added to the distance between
    // centres: points 1 m apart with radius 0.3 give a height of 1.6.
    return ConvexSweep(ColliderShape::Capsule(radius, length + 2.f * radius), rotation, center,
                       center + unit * maxDistance, filter);
}

// Moves a convex shape from one centre to the other without turning it and reports the first
// collider it meets. The distance travelled is the hit fraction times the distance between the
// centres.
std::optional<SweepHit> PhysicsWorld::ConvexSweep(const ColliderShape& shape, const Quaternion& rotation,
                                                  const Vector3& from, const Vector3& to,
                                                  const QueryFilter& filter) const {
    float length = glm::length(to - from);
    if (!(length > 0)) return std::nullopt;
    state_->EnsureBounds(filter.layerMask);
    // The entry belongs to the cache and is modified below although the method is const: it
    // remembers the last rotation's basis and bounds, so repeated casts of the same shape and
    // rotation skip that work.
    detail::ShapeCache::Entry& query = queryShapes_->Get(shape);
    // The cast is unchecked and relies on every ShapeType being convex; a concave kind must not be
    // allowed to reach this method.
    const auto& convex = static_cast<const btConvexShape&>(*query.shape);
    // a translation's bounds about the centre depend on the shape and its rotation only
    if (!detail::ShapeCache::IsTurnedBy(query, rotation)) {
        query.basis = detail::ToBullet(from, rotation).getBasis();
        const btTransform turned(query.basis, btVector3(0, 0, 0));
        // Start and end are the same transform at the origin, so the result is the bounds of the
        // resting shape relative to its centre, usable for a sweep between any two points.
        detail::SweptBounds(convex, turned, turned, query.boundsMin, query.boundsMax);
        query.turned = true;
        query.rotation = rotation;
    }
    // Both ends share one basis, which keeps the motion a pure translation; the bounds above hold
    // only for that.
    const btTransform start(query.basis, ToBullet(from)), end(query.basis, ToBullet(to));
    QueryGate gate(*state_, filter);
    detail::ClosestSweepCallback callback(gate);
    detail::SweepConvex(*state_, filter.layerMask, convex, start, end, query.boundsMin, query.boundsMax,
                        callback);
    if (callback.hit.collider < 0) return std::nullopt;
    const detail::ColliderRecord* c = state_->colliders.At(static_cast<uint32_t>(callback.hit.collider));
    SweepHit hit;
    hit.collider = state_->ColliderIdOf(static_cast<uint32_t>(callback.hit.collider));
    hit.body = state_->BodyIdOf(c->body);
    hit.point = FromBullet(callback.hit.point);
    hit.normal = Vec::Normalized(FromBullet(callback.hit.normal));
    hit.fraction = callback.hit.fraction;
    // The fraction is of the whole path between the centres: 0.5 on a 4 m sweep means the shape
    // travelled 2 m before contact.
    hit.distance = callback.hit.fraction * length;
    return hit;
}

} // namespace platform
