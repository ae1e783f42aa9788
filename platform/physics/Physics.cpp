/*
 * Answers scene queries in terms of components and forwards global physics settings. A query gets
 * the current system from Ready, which flushes pending colliders, resolves its filter with
 * FilterFor, runs on the physics world, and turns the ids it gets back into Collider pointers
 * through ColliderOf or ToHit. Gravity, layer and trigger settings go to the current system
 * without a flush. With no current system, queries come back empty or false, those setters do
 * nothing and the getters return fixed defaults.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

#include <algorithm>

namespace platform {

namespace {

/// The current world's physics with pending colliders built, or null (logged).
PhysicsSystem* Ready() {
    // Flushing first lets a query see colliders that were added or changed since the last step.
    PhysicsSystem* system = PhysicsSystem::Current();
    if (system) system->Flush();
    return system;
}

QueryFilter FilterFor(const PhysicsSystem& system, uint32_t layerMask, QueryTriggerInteraction triggers) {
    QueryFilter filter;
    filter.layerMask = layerMask;
    // The global setting counts only for UseGlobal; Collide and Ignore override it either way.
    filter.includeTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && system.QueriesHitTriggers());
    return filter;
}

float Bounded(float maxDistance) {
    // An infinite distance becomes 100000, while 50 stays 50.
    return std::min(maxDistance, Physics::MAX_DISTANCE);
}

RaycastHit ToHit(PhysicsSystem& system, ColliderId id, const Vector3& point, const Vector3& normal,
                 float distance) {
    RaycastHit hit;
    // The component comes from the id, and the body and transform from the component, so a null
    // collider leaves all three null.
    hit.collider = system.ColliderOf(id);
    hit.rigidbody = hit.collider ? hit.collider->AttachedRigidbody() : nullptr;
    hit.transform = hit.collider ? hit.collider->GetTransform() : nullptr;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    return hit;
}

} // namespace

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    PhysicsSystem* system = Ready();
    if (!system) return out;
    QueryFilter filter = FilterFor(*system, layerMask, triggers);
    // The world takes the mask and the trigger flag separately here, so only the filter's resolved
    // trigger choice is used. Ids without a component are dropped.
    for (ColliderId id : system->GetWorld().OverlapSphere(center, radius, layerMask, filter.includeTriggers))
        if (Collider* c = system->ColliderOf(id)) out.push_back(c);
    return out;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* system = Ready();
    if (!system) return false;
    auto found = system->GetWorld().Raycast(origin, direction, Bounded(maxDistance),
                                            FilterFor(*system, layerMask, triggers));
    // A miss leaves the caller's hit as it was. A found collider without a component overwrites it
    // and still returns false, so hit is meaningful only when the result is true.
    if (!found) return false;
    hit = ToHit(*system, found->collider, found->point, found->normal, found->distance);
    return hit.collider != nullptr;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    // Runs the full query and throws the details away, so both overloads agree on what counts as a
    // hit.
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    PhysicsSystem* system = Ready();
    if (!system) return out;
    for (const RayHit& h : system->GetWorld().RaycastAll(origin, direction, Bounded(maxDistance),
                                                         FilterFor(*system, layerMask, triggers))) {
        RaycastHit hit = ToHit(*system, h.collider, h.point, h.normal, h.distance);
        // Entries without a component are left out, so callers can use hit.collider unchecked; the
        // order of the rest is kept.
        if (hit.collider) out.push_back(hit);
    }
    return out;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* system = Ready();
    if (!system) return false;
    auto found = system->GetWorld().SphereCast(origin, radius, direction, Bounded(maxDistance),
                                               FilterFor(*system, layerMask, triggers));
    // As in Raycast, a miss leaves hit untouched.
    if (!found) return false;
    hit = ToHit(*system, found->collider, found->point, found->normal, found->distance);
    return hit.collider != nullptr;
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                          const Vector3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                          QueryTriggerInteraction triggers) {
    PhysicsSystem* system = Ready();
    if (!system) return false;
    auto found = system->GetWorld().CapsuleCast(point1, point2, radius, direction, Bounded(maxDistance),
                                                FilterFor(*system, layerMask, triggers));
    if (!found) return false;
    hit = ToHit(*system, found->collider, found->point, found->normal, found->distance);
    return hit.collider != nullptr;
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) {
        Log::Warning("PHYSICS: IgnoreCollision needs two different colliders");
        return;
    }
    // remembered on the components, so that it outlives rebuilds of either collider
    auto set = [ignore](Collider& self, Collider* other) {
        // Looking for the partner first keeps it in the list at most once, so a pair ignored twice
        // needs a single call to undo.
        auto it = std::find_if(self.ignored_.begin(), self.ignored_.end(),
                               [other](const Handle<Collider>& h) { return h.Get() == other; });
        if (ignore && it == self.ignored_.end()) self.ignored_.emplace_back(other);
        if (!ignore && it != self.ignored_.end()) self.ignored_.erase(it);
    };
    set(*a, b);
    set(*b, a);
    // Ready flushes, so colliders still waiting to be built can have valid ids by the time they
    // are checked. If either isn't running, the lists alone carry the pair.
    PhysicsSystem* system = Ready();
    if (system && system->GetWorld().IsValid(a->Id()) && system->GetWorld().IsValid(b->Id()))
        system->GetWorld().IgnoreCollision(a->Id(), b->Id(), ignore);
}

bool Physics::GetIgnoreCollision(Collider* a, Collider* b) {
    if (!a || !b) return false;
    // One list is enough, because IgnoreCollision writes both sides.
    return std::any_of(a->ignored_.begin(), a->ignored_.end(),
                       [b](const Handle<Collider>& h) { return h.Get() == b; });
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    SetLayerCollision(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    // The negation makes this true when there is no world, as LayerCollides is false then.
    return !LayerCollides(layerA, layerB);
}

void Physics::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->GetWorld().SetLayerCollision(layerA, layerB, collide);
}

bool Physics::LayerCollides(int layerA, int layerB) {
    PhysicsSystem* system = PhysicsSystem::Current();
    return system && system->GetWorld().LayerCollides(layerA, layerB);
}

Vector3 Physics::Gravity() {
    PhysicsSystem* system = PhysicsSystem::Current();
    return system ? system->GetWorld().Gravity() : Vector3(0);
}

void Physics::SetGravity(const Vector3& gravity) {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->GetWorld().SetGravity(gravity);
}

bool Physics::QueriesHitTriggers() {
    PhysicsSystem* system = PhysicsSystem::Current();
    // True without a system, matching the setting's default.
    return !system || system->QueriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->SetQueriesHitTriggers(hit);
}

void Physics::SyncTransforms() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->SyncTransforms();
}

} // namespace platform
