#include "platform/physics/internal/PairFilter.h"

#include "platform/physics/internal/PhysicsState.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

namespace platform::detail {

namespace {

const PhysicsState* StateOf(const btCollisionObject* object) {
    return static_cast<const PhysicsState*>(object->getUserPointer());
}

const PhysicsState* StateOf(const btCollisionShape* shape) {
    return shape ? static_cast<const PhysicsState*>(shape->getUserPointer()) : nullptr;
}

/// Compound hook: may these two collider shapes touch? Shapes of queries are not ours: yes.
bool ChildPairAllowed(const btCollisionShape* shape0, const btCollisionShape* shape1) {
    const PhysicsState* state = StateOf(shape0);
    if (!state || state != StateOf(shape1)) return true;
    int32_t a = state->ColliderOfShape(shape0);
    int32_t b = state->ColliderOfShape(shape1);
    if (a < 0 || b < 0) return true;
    return state->CollidersMayTouch(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
}

/// Contact hook: two touching materials combine by averaging.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                      const btCollisionObjectWrapper* wrap1, int, int) {
    const btCollisionShape* shape0 = wrap0->getCollisionShape();
    const btCollisionShape* shape1 = wrap1->getCollisionShape();
    const PhysicsState* state = StateOf(shape0);
    if (!state || state != StateOf(shape1)) return false;
    int32_t a = state->ColliderOfShape(shape0);
    int32_t b = state->ColliderOfShape(shape1);
    if (a < 0 || b < 0) return false;
    const PhysicsMaterial& m0 = state->colliders.At(static_cast<uint32_t>(a))->material;
    const PhysicsMaterial& m1 = state->colliders.At(static_cast<uint32_t>(b))->material;
    point.m_combinedFriction = 0.5f * (m0.friction + m1.friction);
    point.m_combinedRestitution = 0.5f * (m0.restitution + m1.restitution);
    return false;
}

} // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const PhysicsState* state = StateOf(object0);
    if (!state || state != StateOf(object1)) return true;
    // (a copy: working out the second object's facts may move the first's)
    const FilterFacts a = state->FactsOf(*object0);
    const FilterFacts& b = state->FactsOf(*object1);
    if (a.body < 0 && b.body < 0) return false;
    if (a.body == b.body) return false;
    // Pairs that can never touch stay out of the pair cache, where they would cost upkeep every
    // step (a ragdoll's limbs overlap each other and the walking body all the time): layers that
    // do not collide (for triggers too: a sensor round a fighter overlaps dozens of limbs it
    // never reports), ignored colliders, bodies joined by a joint that does not collide. Whoever
    // changes one of these asks the broadphase again (PhysicsState::RefilterPair/-Object).
    if ((a.layers & b.collides) == 0) return false;
    if (a.collider >= 0 && b.collider >= 0 && state->Ignores(a, static_cast<uint32_t>(b.collider))) return false;
    return a.CollidesWith(*object0, *object1, b) && b.CollidesWith(*object1, *object0, a);
}

void PairFilter::InstallGlobalHooks() {
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    gContactAddedCallback = &CombineMaterials;
}

void PairFilter::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                              const btDispatcherInfo& info) {
    auto* object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* object1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const PhysicsState* state = StateOf(object0);
    // triggers are judged after the step (see ContactTracker); others only when allowed
    if (state && state == StateOf(object1) &&
        ((state->triggerObjects > 0 && (state->IsTriggerObject(*object0) || state->IsTriggerObject(*object1))) ||
         !state->ObjectsMayTouch(*object0, *object1))) {
        // a pair that stops being allowed must not keep its old contacts
        if (pair.m_algorithm) {
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

} // namespace platform::detail
