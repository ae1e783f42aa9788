#include "platform/physics/internal/ContactTracker.h"

#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/PhysicsState.h"
#include "platform/physics/internal/QueryCallbacks.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace platform::detail {

namespace {

/// Velocity of a body's material point before the step (zero for static colliders).
btVector3 PointVelocityBeforeStep(const PhysicsState& state, int32_t bodySlot, const btVector3& point) {
    const BodyRecord* body = bodySlot >= 0 ? state.bodies.At(static_cast<uint32_t>(bodySlot)) : nullptr;
    if (!body) return btVector3(0, 0, 0);
    btVector3 r = point - body->body->getWorldTransform().getOrigin();
    return body->stepStartVelocity + body->stepStartAngularVelocity.cross(r);
}

} // namespace

TriggerEvent ContactTracker::TriggerOf(const PairState& pair, ContactPhase phase) {
    return pair.triggerIsA ? TriggerEvent{pair.a, pair.b, phase} : TriggerEvent{pair.b, pair.a, phase};
}

void ContactTracker::Collect(const PhysicsState& state, std::vector<TriggerEvent>& triggers,
                             std::vector<CollisionEvent>& collisions) {
    triggers.clear();
    // the contact lists of the last step are kept for this one's records
    auto keep = [this](std::vector<ContactPointInfo>& contacts) {
        if (contacts.capacity() == 0) return;
        contacts.clear();
        spareContacts_.push_back(std::move(contacts));
    };
    for (CollisionEvent& event : collisions)
        keep(event.contacts);
    for (auto& [key, acc] : now_)
        keep(acc.contacts);
    collisions.clear();
    now_.clear();

    // one record per pair of colliders, the older collider as A (the points of one manifold
    // come one after another: a pair met again later gets a second record, merged below)
    auto entry = [&](int32_t slot0, int32_t slot1, bool& swapped) -> Accumulated& {
        const ColliderRecord* c0 = state.colliders.At(static_cast<uint32_t>(slot0));
        const ColliderRecord* c1 = state.colliders.At(static_cast<uint32_t>(slot1));
        swapped = c0->serial > c1->serial;
        const ColliderRecord* a = swapped ? c1 : c0;
        const ColliderRecord* b = swapped ? c0 : c1;
        PairKey key{a->serial, b->serial};
        if (!now_.empty() && now_.back().first == key) return now_.back().second;
        Accumulated& acc =
            now_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple()).second;
        if (!spareContacts_.empty()) {
            acc.contacts = std::move(spareContacts_.back());
            spareContacts_.pop_back();
        }
        acc.pair.a = state.ColliderIdOf(static_cast<uint32_t>(swapped ? slot1 : slot0));
        acc.pair.b = state.ColliderIdOf(static_cast<uint32_t>(swapped ? slot0 : slot1));
        acc.pair.bodyA = state.BodyIdOf(a->body);
        acc.pair.bodyB = state.BodyIdOf(b->body);
        acc.pair.trigger = a->trigger || b->trigger;
        acc.pair.triggerIsA = a->trigger;
        return acc;
    };

    // solid pairs: the touching points of every manifold the solver just used
    btDispatcher* dispatcher = state.world->getDispatcher();
    const int manifoldCount = dispatcher->getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > CONTACT_OFFSET) continue;
            int32_t slot0 = state.ColliderAtContact(*object0, point.m_index0);
            int32_t slot1 = state.ColliderAtContact(*object1, point.m_index1);
            if (slot0 < 0 || slot1 < 0) continue;
            bool swapped = false;
            Accumulated& acc = entry(slot0, slot1, swapped);
            if (acc.pair.trigger) continue;
            const ColliderRecord* a = state.colliders.At(acc.pair.a.index);
            const ColliderRecord* b = state.colliders.At(acc.pair.b.index);

            // Bullet's normal points from object 1 toward object 0; ours from B toward A
            btVector3 normal = swapped ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
            btVector3 onB = swapped ? point.getPositionWorldOnA() : point.getPositionWorldOnB();
            ContactPointInfo info;
            info.point = FromBullet(onB);
            info.normal = FromBullet(normal);
            info.separation = point.getDistance();
            info.impulse = point.getAppliedImpulse();
            acc.impulse += info.normal * info.impulse;
            btVector3 relative =
                PointVelocityBeforeStep(state, a->body, onB) - PointVelocityBeforeStep(state, b->body, onB);
            acc.relativeVelocitySum += FromBullet(relative);
            acc.contacts.push_back(info);
        }
    }

    // trigger pairs: Bullet's persistent points go stale inside deep overlaps, so every
    // broadphase pair with a trigger is tested afresh at the poses the step left
    btBroadphasePairArray& pairs = state.broadphase->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; state.triggerObjects > 0 && i < pairs.size(); ++i) {
        auto* object0 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* object1 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (!state.IsTriggerObject(*object0) && !state.IsTriggerObject(*object1)) continue;
        if (!state.ObjectsMayTouch(*object0, *object1)) continue;
        PairOverlapCallback overlap(state);
        state.world->contactPairTest(const_cast<btCollisionObject*>(object0),
                                     const_cast<btCollisionObject*>(object1), overlap);
        for (auto [slot0, slot1] : overlap.pairs) {
            bool swapped = false;
            entry(slot0, slot1, swapped);
        }
    }

    // in key order, one record per pair (a pair's points keep the order they were met in): the
    // records' places sorted by key and then place, which is stable and moves no record; the
    // later records of a pair are merged into its first and stay behind for reuse
    order_.resize(now_.size());
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = static_cast<uint32_t>(i);
    std::sort(order_.begin(), order_.end(), [this](uint32_t x, uint32_t y) {
        const PairKey& kx = now_[x].first;
        const PairKey& ky = now_[y].first;
        return kx != ky ? kx < ky : x < y;
    });
    size_t kept = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        if (kept > 0 && now_[order_[kept - 1]].first == now_[order_[i]].first) {
            Accumulated& into = now_[order_[kept - 1]].second;
            Accumulated& from = now_[order_[i]].second;
            into.impulse += from.impulse;
            into.relativeVelocitySum += from.relativeVelocitySum;
            into.contacts.insert(into.contacts.end(), from.contacts.begin(), from.contacts.end());
            continue;
        }
        order_[kept++] = order_[i];
    }
    order_.resize(kept);

    // walk the pairs touching now and before together, in key order
    auto before = touching_.begin();
    auto current = order_.begin();
    touchingNext_.clear();
    auto emitExit = [&](const PairState& pair) {
        if (pair.trigger) {
            triggers.push_back(TriggerOf(pair, ContactPhase::Exit));
            return;
        }
        CollisionEvent event;
        event.colliderA = pair.a;
        event.colliderB = pair.b;
        event.bodyA = pair.bodyA;
        event.bodyB = pair.bodyB;
        event.phase = ContactPhase::Exit;
        collisions.push_back(std::move(event));
    };
    while (before != touching_.end() || current != order_.end()) {
        if (current == order_.end() || (before != touching_.end() && before->first < now_[*current].first)) {
            emitExit(before->second);
            ++before;
            continue;
        }
        bool wasTouching = before != touching_.end() && before->first == now_[*current].first;
        ContactPhase phase = wasTouching ? ContactPhase::Stay : ContactPhase::Enter;
        Accumulated& acc = now_[*current].second;
        if (acc.pair.trigger) {
            triggers.push_back(TriggerOf(acc.pair, phase));
        } else {
            CollisionEvent event;
            event.colliderA = acc.pair.a;
            event.colliderB = acc.pair.b;
            event.bodyA = acc.pair.bodyA;
            event.bodyB = acc.pair.bodyB;
            event.phase = phase;
            event.impulse = acc.impulse;
            event.relativeVelocity = acc.relativeVelocitySum / static_cast<float>(acc.contacts.size());
            event.contacts = std::move(acc.contacts);
            collisions.push_back(std::move(event));
        }
        touchingNext_.emplace_back(now_[*current].first, acc.pair);
        if (wasTouching) ++before;
        ++current;
    }
    std::swap(touching_, touchingNext_);
}

void ContactTracker::Forget(uint64_t serial) {
    std::erase_if(touching_, [serial](const auto& entry) { return entry.first.a == serial || entry.first.b == serial; });
}

} // namespace platform::detail
