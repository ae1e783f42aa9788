#include "platform/physics/internal/PhysicsState.h"

#include "platform/engine/Log.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/JointConstraint.h"
#include "platform/physics/internal/JointSetup.h"
#include "platform/physics/internal/PairFilter.h"
#include "platform/physics/internal/QueryCallbacks.h"
#include "platform/physics/internal/ShapeBuilder.h"
#include "platform/physics/internal/VectorRowSolver.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace platform::detail {

namespace {

/// Bullet's world without its speculative contacts: the physics module sweeps fast bodies itself
/// after the step (ClampContinuousBody) and gives Bullet no motion thresholds, so Bullet's pass
/// would only predict every body's motion once more for nothing.
class SweptWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }
};

} // namespace

PhysicsState::PhysicsState(const PhysicsWorldSettings& worldSettings) : settings(worldSettings) {
    layerMatrix.fill(ALL_LAYERS);
    // Bullet's default pools hold 4096 manifolds and 4096 pair algorithms (4.4 MB a world); a full
    // match touches a few hundred of each, and a pool that runs out falls back to the heap
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    // closed-form contacts for capsules and spheres on boxes, cylinders, hulls and spheres
    contactAlgorithms.Register(*dispatcher, *configuration);
    dispatcher->setNearCallback(&PairFilter::NearCallback);
    broadphase = std::make_unique<btDbvtBroadphase>();
    overlapFilter = std::make_unique<PairFilter>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(overlapFilter.get());
    solver = std::make_unique<VectorRowSolver>();
    world = std::make_unique<SweptWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    world->setGravity(ToBullet(settings.gravity));
    world->setInternalTickCallback(&PhysicsState::PreTickCallback, this, true);

    // one thread, the same pair order every step, no randomised solver order
    btContactSolverInfo& info = world->getSolverInfo();
    info.m_numIterations = std::max(1, settings.solverIterations);
    info.m_splitImpulse = 1;
    info.m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    world->getDispatchInfo().m_deterministicOverlappingPairs = true;
    PairFilter::InstallGlobalHooks();
}

PhysicsState::~PhysicsState() {
    // constraints first, then bodies and collider objects, then Bullet's own parts
    destroying = true;
    for (uint32_t i = 0; i < joints.Capacity(); ++i)
        if (JointRecord* joint = joints.At(i)) RemoveConstraint(*joint);
    for (uint32_t i = 0; i < colliders.Capacity(); ++i)
        if (ColliderRecord* c = colliders.At(i); c && c->object && c->attached)
            world->removeCollisionObject(c->object.get());
    for (uint32_t i = 0; i < bodies.Capacity(); ++i)
        if (BodyRecord* body = bodies.At(i)) world->removeRigidBody(body->body.get());
}

// ---------------------------------------------------------------------------------------------
// Stepping

void PhysicsState::Step(float dt) {
    stepping = true;
    if (preStep) preStep(dt);
    ApplyKinematicTargets();
    GateJointLimits(dt);
    world->stepSimulation(dt, 0, dt);
    queryTrees.MarkStale(ALL_LAYERS);
    // one pass over the bodies (each pass reads every record and body again): continuous
    // detection, then the guard on what came out, then triggers follow their bodies to the new
    // poses; bounds are refreshed on the next query
    for (uint32_t i = 0; i < bodies.Capacity(); ++i) {
        BodyRecord* record = bodies.At(i);
        if (!record) continue;
        if (!record->kinematic) {
            ClampContinuousBody(*record);
            GuardBody(i, *record);
        }
        SyncTriggers(*record);
    }
    MarkAllBoundsDirty();

    tracker.Collect(*this, triggerEvents, collisionEvents);
    CollectBrokenJoints();
    ++stepCount;
    stepping = false;
}

void PhysicsState::ApplyKinematicTargets() {
    // Bullet turns the jump from the last pose to the new one into the kinematic body's velocity
    for (uint32_t i = 0; i < bodies.Capacity(); ++i) {
        BodyRecord* record = bodies.At(i);
        if (!record || !record->kinematic || !(record->hasTargetPosition || record->hasTargetRotation))
            continue;
        btTransform pose = record->body->getWorldTransform();
        if (record->hasTargetPosition) pose.setOrigin(record->targetPosition);
        if (record->hasTargetRotation) pose.setRotation(record->targetRotation);
        record->body->setWorldTransform(pose);
        record->hasTargetPosition = record->hasTargetRotation = false;
    }
}

void PhysicsState::RefreshJointLimits(JointRecord& joint) {
    for (int i = 0; i < 3; ++i) {
        const JointAxisLimits& limits = i == 0 ? joint.settings.angularX : i == 1 ? joint.settings.angularY
                                                                                  : joint.settings.angularZ;
        // a bouncing limit keeps its rows: the bounce needs the approach as well as the contact
        bool bounces = limits.low.bounciness > 0 || limits.high.bounciness > 0;
        joint.gated[i] = !bounces && JointSetup::LimitRange(joint.settings, joint.order, i, joint.limitLow[i],
                                                              joint.limitHigh[i]);
        joint.limitOn[i] = true; // the limits were just applied
    }
}

void PhysicsState::GateJointLimits(float dt) {
    // Bullet's 6-DoF-spring-2 joint spends two solver rows on every limited axis in every step,
    // even far inside the range. An axis whose angle cannot reach either end during this step
    // is left free (its servo still works); near an end, or past it, the limit is solved as usual.
    for (uint32_t j = 0; j < joints.Capacity(); ++j) {
        JointRecord* joint = joints.At(j);
        if (!joint || !joint->inWorld || !(joint->gated[0] || joint->gated[1] || joint->gated[2])) continue;
        btGeneric6DofSpring2Constraint& c = *joint->constraint;
        // the angles Bullet worked out at the start of the last step (the constraint measures
        // them every step anyway): they can have moved by the bodies' relative spin over that
        // step and can move as much in this one (the solve may add to it)
        float spin = (c.getRigidBodyA().getAngularVelocity() - c.getRigidBodyB().getAngularVelocity()).length();
        float margin = LIMIT_GATE_MARGIN + 3.f * spin * dt;
        for (int i = 0; i < 3; ++i) {
            if (!joint->gated[i]) continue;
            float angle = c.getAngle(i);
            bool on = angle < joint->limitLow[i] + margin || angle > joint->limitHigh[i] - margin;
            if (on == joint->limitOn[i]) continue;
            joint->limitOn[i] = on;
            if (on)
                c.setLimit(3 + i, joint->limitLow[i], joint->limitHigh[i]);
            else
                c.setLimit(3 + i, 1, -1);
        }
    }
}

void PhysicsState::PreTickCallback(btDynamicsWorld* dynamicsWorld, btScalar timeStep) {
    static_cast<PhysicsState*>(dynamicsWorld->getWorldUserInfo())->BeforeTick(timeStep);
}

void PhysicsState::BeforeTick(float dt) {
    for (uint32_t i = 0; i < bodies.Capacity(); ++i) {
        BodyRecord* record = bodies.At(i);
        if (!record) continue;
        btRigidBody& body = *record->body;
        // the velocities that brought bodies into contact, for the notifications
        record->stepStartPose = body.getWorldTransform();
        record->stepStartVelocity = body.getLinearVelocity();
        record->stepStartAngularVelocity = body.getAngularVelocity();
        // no force may give more than the top speed within the step, no velocity exceed it
        if (!record->kinematic) LimitSpeed(body, dt);
        // drag as v / (1 + drag·dt): stable for any drag, and close to e^(-drag·t) for small steps
        if (!record->kinematic && body.isActive()) {
            if (record->linearDrag > 0)
                body.setLinearVelocity(body.getLinearVelocity() / (1.f + record->linearDrag * dt));
            if (record->angularDrag > 0)
                body.setAngularVelocity(body.getAngularVelocity() / (1.f + record->angularDrag * dt));
        }
        // kinematic targets are in place by now, so triggers detect from the step's start pose
        SyncTriggers(*record);
    }
}

void PhysicsState::LimitSpeed(btRigidBody& body, float dt) {
    const float top = settings.maxLinearSpeed;
    if (!(top > 0)) return;
    btVector3 v = body.getLinearVelocity();
    if (v.length2() > top * top) body.setLinearVelocity(v * (top / v.length()));
    btVector3 force = body.getTotalForce();
    float gain = force.length() * body.getInvMass() * dt; // speed the force adds this step
    if (gain > top) {
        btVector3 torque = body.getTotalTorque();
        body.clearForces();
        body.applyCentralForce(force * (top / gain));
        body.applyTorque(torque * (top / gain));
    }
}

namespace {

/// A finite sum of squares has finite terms; one that overflows (or is NaN) says nothing, and
/// the components are looked at one by one.
bool Finite(const btVector3& v) {
    if (v.length2() <= std::numeric_limits<btScalar>::max()) return true;
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

/// Whether the quaternion of a basis (btMatrix3x3::getRotation) comes out finite, without
/// working it out for a fair basis. getRotation multiplies sums and differences of entries by
/// 0.5 / sqrt(x), where x is trace + 1 when the trace is positive and otherwise
/// 1 + m[i][i] - m[j][j] - m[k][k] for the largest diagonal entry i, which is then at least
/// 1 - m[i][i] and 1 + 2·m[i][i] (as m[j][j], m[k][k] <= m[i][i] and the trace is not
/// positive), so never below 1 (rounding moves it by a millionth at most): with every entry
/// within ±2 the quaternion is finite, as it is when the squares of all entries sum to 4 at most.
bool FiniteRotation(const btMatrix3x3& m) {
    if (m[0].length2() + m[1].length2() + m[2].length2() <= 4) return true;
    btQuaternion q;
    m.getRotation(q);
    return std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

bool Finite(const btTransform& t) {
    return Finite(t.getOrigin()) && FiniteRotation(t.getBasis());
}

} // namespace

void PhysicsState::GuardBody(uint32_t slot, BodyRecord& record) {
    const float top = settings.maxLinearSpeed;
    btRigidBody& body = *record.body;
    if (Finite(body.getWorldTransform()) && Finite(body.getLinearVelocity()) && Finite(body.getAngularVelocity())) {
        btVector3 v = body.getLinearVelocity();
        if (top > 0 && v.length2() > top * top) body.setLinearVelocity(v * (top / v.length()));
        return;
    }
    // a NaN or an infinity never reaches a transform: back to the step's start, at rest
    btTransform start = Finite(record.stepStartPose) ? record.stepStartPose : btTransform::getIdentity();
    body.setWorldTransform(start);
    body.setInterpolationWorldTransform(start);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    ++nonFiniteBodies;
    Log::Warning("PHYSICS: body " + std::to_string(slot) +
                 " came out of the step with a non-finite pose or velocity; put back at rest");
}

void PhysicsState::ClampContinuousBody(BodyRecord& record) {
    // continuous detection for every shape (Bullet's own sweeps only single convex shapes, twice
    // a step, through its general casts): a sphere swept along the centre's path stops at the
    // first surface
    if (record.detection != CollisionDetection::Continuous || record.sweepThreshold <= 0) return;
    btRigidBody& body = *record.body;
    btVector3 from = record.stepStartPose.getOrigin();
    btVector3 motion = body.getWorldTransform().getOrigin() - from;
    if (motion.length2() <= record.sweepThreshold * record.sweepThreshold) return;
    btSphereShape sphere(record.sweepRadius);
    btTransform start(body.getWorldTransform().getBasis(), from);
    ContinuousSweepCallback callback(*this, body, motion);
    SweepForContinuousCollision(*this, sphere, start, body.getWorldTransform(), callback);
    if (!callback.hasHit()) return;
    btTransform clamped = body.getWorldTransform();
    clamped.setOrigin(from + motion * callback.m_closestHitFraction);
    body.setWorldTransform(clamped);
    body.setInterpolationWorldTransform(clamped);
}

void PhysicsState::CollectBrokenJoints() {
    brokenJoints.clear();
    for (uint32_t i = 0; i < joints.Capacity(); ++i) {
        JointRecord* joint = joints.At(i);
        if (!joint || !joint->inWorld || joint->constraint->isEnabled()) continue;
        RemoveConstraint(*joint);
        joint->broken = true;
        brokenJoints.push_back(JointIdOf(i));
    }
}

void PhysicsState::SetGravity(const Vector3& gravity) {
    settings.gravity = gravity;
    world->setGravity(ToBullet(gravity));
    // bodies keep their own gravity: set it again for every body that uses it
    for (uint32_t i = 0; i < bodies.Capacity(); ++i)
        if (BodyRecord* body = bodies.At(i)) ApplyMotionType(*body);
}

void PhysicsState::EnsureBounds(uint32_t layerMask) {
    // layers left stale by the last step: refreshed only when a query looks at them (walking
    // bodies that sweep against the level need not refresh every ragdoll limb)
    queryTrees.UpdateMembership(*this);
    // refreshes one object as Bullet's full pass does; the trees of its layers lag behind then
    uint32_t refreshed = 0;
    auto refresh = [this, &refreshed](btCollisionObject* object) {
        if (!object->getBroadphaseHandle() || !(world->getForceUpdateAllAabbs() || object->isActive())) return;
        world->updateSingleAabb(object);
        refreshed |= queryTrees.LayersAt(object->getWorldArrayIndex());
    };
    uint32_t need = staleLayers & layerMask;
    if (need == ALL_LAYERS) {
        world->updateAabbs();
        queryTrees.MarkStale(ALL_LAYERS);
    } else if (need != 0) {
        queryTrees.CollectObjects(need, boundsScratch);
        for (btCollisionObject* object : boundsScratch)
            refresh(object);
    }
    staleLayers &= ~layerMask;
    if (!movedBodies.empty() || !movedColliders.empty()) {
        // the same per-object refresh as Bullet's full pass, in the world's object order, but
        // only for the objects that moved: the others' bounds would come out unchanged
        boundsScratch.clear();
        for (uint32_t slot : movedBodies) {
            const BodyRecord* body = bodies.At(slot);
            if (!body) continue;
            boundsScratch.push_back(body->body.get());
            for (uint32_t c : body->colliders) {
                const ColliderRecord* collider = colliders.At(c);
                if (collider->object && collider->attached) boundsScratch.push_back(collider->object.get());
            }
        }
        for (uint32_t slot : movedColliders) {
            const ColliderRecord* collider = colliders.At(slot);
            if (collider && collider->object && collider->attached)
                boundsScratch.push_back(collider->object.get());
        }
        std::sort(boundsScratch.begin(), boundsScratch.end(),
                  [](const btCollisionObject* a, const btCollisionObject* b) {
                      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
                  });
        boundsScratch.erase(std::unique(boundsScratch.begin(), boundsScratch.end()), boundsScratch.end());
        for (btCollisionObject* object : boundsScratch)
            refresh(object);
    }
    movedBodies.clear();
    movedColliders.clear();
    queryTrees.MarkStale(refreshed);
    if (useLayerTrees) queryTrees.RefreshBounds(layerMask);
}

void PhysicsState::MarkAllBoundsDirty() {
    staleLayers = ALL_LAYERS;
    movedBodies.clear();
    movedColliders.clear();
}

void PhysicsState::MarkBodyMoved(uint32_t slot) {
    if (staleLayers == ALL_LAYERS) return;
    if (!movedBodies.empty() && movedBodies.back() == slot) return;
    movedBodies.push_back(slot);
    // many moves between queries: one full pass is as cheap and the lists stay small
    if (movedBodies.size() + movedColliders.size() > 64) MarkAllBoundsDirty();
}

void PhysicsState::MarkColliderMoved(uint32_t slot) {
    if (staleLayers == ALL_LAYERS) return;
    if (!movedColliders.empty() && movedColliders.back() == slot) return;
    movedColliders.push_back(slot);
    if (movedBodies.size() + movedColliders.size() > 64) MarkAllBoundsDirty();
}

// ---------------------------------------------------------------------------------------------
// Bodies

BodyId PhysicsState::CreateBody(const BodySettings& s) {
    FiltersChanged();
    auto record = std::make_unique<BodyRecord>();
    record->compound = std::make_unique<btCompoundShape>(true, 0);
    record->mass = s.mass > 0 ? s.mass : 1.f;
    if (s.mass <= 0) Log::Warning("PHYSICS: body mass must be above 0, using 1 kg");
    record->massScale = s.massScale > 0 ? s.massScale : 1.f;
    record->linearDrag = std::max(0.f, s.linearDrag);
    record->angularDrag = std::max(0.f, s.angularDrag);
    record->kinematic = s.kinematic;
    record->useGravity = s.useGravity;
    record->allowSleep = s.allowSleep;
    record->freezeRotation[0] = s.freezeRotationX;
    record->freezeRotation[1] = s.freezeRotationY;
    record->freezeRotation[2] = s.freezeRotationZ;
    record->freezePosition[0] = s.freezePositionX;
    record->freezePosition[1] = s.freezePositionY;
    record->freezePosition[2] = s.freezePositionZ;
    record->detection = s.collisionDetection;
    record->ccdMotionThreshold = s.ccdMotionThreshold;
    record->ccdSweptSphereRadius = s.ccdSweptSphereRadius;
    record->userPointer = s.userPointer;

    btRigidBody::btRigidBodyConstructionInfo info(record->mass, nullptr, record->compound.get(),
                                                  btVector3(1, 1, 1));
    info.m_linearDamping = 0; // drag is applied by the world, see BeforeTick
    info.m_angularDamping = 0;
    info.m_startWorldTransform = ToBullet(s.position, s.rotation);
    record->body = std::make_unique<btRigidBody>(info);
    // no gyroscopic term: limbs and props spin too briefly for it to show, and it costs about
    // 4 % of a step of ragdolls
    record->body->setFlags(record->body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);

    uint32_t generation = 0;
    BodyRecord* raw = record.get();
    uint32_t slot = bodies.Add(std::move(record), generation);
    btRigidBody& body = *raw->body;
    body.setUserPointer(this);
    body.setUserIndex(static_cast<int>(slot));
    body.setUserIndex2(KIND_BODY);
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    RefreshBody(slot);
    world->addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    if (!raw->kinematic) {
        body.setLinearVelocity(ToBullet(s.velocity));
        body.setAngularVelocity(ToBullet(s.angularVelocity));
    }
    MarkAllBoundsDirty();
    queryTrees.MarkMembershipChanged();
    return {slot, generation};
}

void PhysicsState::DestroyBody(BodyId id) {
    FiltersChanged();
    BodyRecord* record = GetBody(id);
    if (!record) return;
    // joints and colliders go first: nothing may point at the body once it is freed
    std::vector<uint32_t> ownJoints = record->joints;
    for (uint32_t joint : ownJoints)
        DestroyJoint(JointIdOf(joint));
    std::vector<uint32_t> ownColliders = record->colliders;
    for (uint32_t collider : ownColliders)
        DestroyCollider(ColliderIdOf(collider));
    world->removeRigidBody(record->body.get());
    queryTrees.MarkMembershipChanged();
    bodies.Remove(id.index);
    ++bodiesDestroyed;
}

void PhysicsState::ApplyMotionType(BodyRecord& record) {
    btRigidBody& body = *record.body;
    int flags = body.getCollisionFlags();
    if (record.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // setMassProps(0) marks a body static; a kinematic body must stay in the moving set
        flags = (body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // inertia from the solid colliders, each taking a share of the mass by volume
        btVector3 inertia(0, 0, 0);
        float totalVolume = 0;
        for (uint32_t slot : record.colliders) {
            const ColliderRecord* c = colliders.At(slot);
            if (c->attached && !c->trigger) totalVolume += ShapeBuilder::Volume(c->shapeDesc);
        }
        if (totalVolume > 0) {
            btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
            for (uint32_t slot : record.colliders) {
                const ColliderRecord* c = colliders.At(slot);
                if (!c->attached || c->trigger) continue;
                float share = record.mass * ShapeBuilder::Volume(c->shapeDesc) / totalVolume;
                btVector3 local(0, 0, 0);
                c->shape->calculateLocalInertia(share, local);
                const btMatrix3x3& r = c->local.getBasis();
                btMatrix3x3 rotated = r.scaled(local) * r.transpose();
                // parallel axis theorem for the collider's offset from the body's origin
                const btVector3& d = c->local.getOrigin();
                btMatrix3x3 offset(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                                   d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                                   d.dot(d) - d.z() * d.z());
                for (int row = 0; row < 3; ++row)
                    sum[row] += rotated[row] + offset[row] * share;
            }
            inertia = btVector3(sum[0][0], sum[1][1], sum[2][2]);
        } else {
            // no solid collider yet: a half-metre ball's inertia
            inertia = btVector3(1, 1, 1) * (0.1f * record.mass);
        }
        body.setMassProps(record.mass / record.massScale, inertia / record.massScale);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        body.updateInertiaTensor();
        if (record.allowSleep) {
            if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        } else {
            body.forceActivationState(DISABLE_DEACTIVATION);
        }
    }
    // gravity is stored per body in Bullet
    if (record.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBullet(settings.gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setLinearFactor(btVector3(record.freezePosition[0] ? 0 : 1, record.freezePosition[1] ? 0 : 1,
                                   record.freezePosition[2] ? 0 : 1));
    body.setAngularFactor(btVector3(record.freezeRotation[0] ? 0 : 1, record.freezeRotation[1] ? 0 : 1,
                                    record.freezeRotation[2] ? 0 : 1));
}

void PhysicsState::RefreshBody(uint32_t slot) {
    FiltersChanged();
    BodyRecord& record = *bodies.At(slot);
    const uint32_t layersBefore = record.layerBits;
    record.layerBits = 0;
    record.collideMask = 0;
    record.ownObjects = 0;
    float smallest = 0;
    for (uint32_t c : record.colliders) {
        const ColliderRecord* collider = colliders.At(c);
        if (collider->object && collider->attached) ++record.ownObjects;
        if (!collider->attached || collider->trigger) continue;
        record.layerBits |= 1u << collider->layer;
        record.collideMask |= layerMatrix[static_cast<size_t>(collider->layer)];
        float r = ShapeBuilder::InnerRadius(collider->shapeDesc);
        if (smallest == 0 || r < smallest) smallest = r;
    }
    ApplyMotionType(record);

    // continuous detection: sweep a sphere inside the thinnest collider once motion exceeds it
    btRigidBody& body = *record.body;
    // (the world's own sweep after the step, for every shape; Bullet's is left off)
    body.setCcdMotionThreshold(0);
    body.setCcdSweptSphereRadius(0);
    if (record.detection == CollisionDetection::Continuous && smallest > 0) {
        record.sweepThreshold = record.ccdMotionThreshold > 0 ? record.ccdMotionThreshold : smallest;
        record.sweepRadius = record.ccdSweptSphereRadius > 0 ? record.ccdSweptSphereRadius : 0.8f * smallest;
    } else {
        record.sweepThreshold = record.sweepRadius = 0;
    }
    UpdateBodyShape(record);
    if (record.layerBits != layersBefore) queryTrees.MarkMembershipChanged();
    if (body.getBroadphaseHandle()) {
        world->updateSingleAabb(&body);
        queryTrees.MarkStale(ALL_LAYERS);
        CleanPairs(&body);
        RefilterObject(&body); // its layers may have changed
    }
}

void PhysicsState::UpdateBodyShape(BodyRecord& record) {
    btCollisionShape* shape = record.compound.get();
    if (record.compound->getNumChildShapes() == 1) {
        const btTransform& local = record.compound->getChildTransform(0);
        bool centred = local.getOrigin().length2() < 1e-12f && local.getBasis() == btMatrix3x3::getIdentity();
        if (centred) shape = record.compound->getChildShape(0);
    }
    if (record.body->getCollisionShape() != shape) record.body->setCollisionShape(shape);
}

void PhysicsState::SyncTriggers(const BodyRecord& record) {
    if (record.ownObjects == 0) return;
    const btTransform& pose = record.body->getWorldTransform();
    for (uint32_t slot : record.colliders) {
        ColliderRecord* c = colliders.At(slot);
        if (c->object && c->attached) c->object->setWorldTransform(pose * c->local);
    }
}

// ---------------------------------------------------------------------------------------------
// Colliders

ColliderId PhysicsState::CreateCollider(int32_t bodySlot, const ColliderSettings& s) {
    FiltersChanged();
    auto record = std::make_unique<ColliderRecord>();
    record->serial = nextSerial++;
    record->shapeDesc = s.shape;
    record->body = bodySlot;
    record->local = ToBullet(s.localPosition, s.localRotation);
    record->material = s.material;
    record->trigger = s.isTrigger;
    record->layer = s.layer;
    if (s.layer < 0 || s.layer > 31) {
        Log::Warning("PHYSICS: collider layer " + std::to_string(s.layer) + " is outside 0-31, using 0");
        record->layer = 0;
    }
    record->tag = s.tag;
    record->userPointer = s.userPointer;
    uint32_t generation = 0;
    uint32_t slot = colliders.Add(std::move(record), generation);
    if (bodySlot >= 0) bodies.At(static_cast<uint32_t>(bodySlot))->colliders.push_back(slot);
    AttachCollider(slot);
    return {slot, generation};
}

void PhysicsState::DestroyCollider(ColliderId id) {
    FiltersChanged();
    ColliderRecord* record = GetCollider(id);
    if (!record) return;
    DetachCollider(id.index);
    for (uint32_t other : record->ignored)
        SetIgnored(*colliders.At(other), id.index, false);
    if (record->body >= 0) {
        auto& list = bodies.At(static_cast<uint32_t>(record->body))->colliders;
        list.erase(std::remove(list.begin(), list.end(), id.index), list.end());
    }
    colliders.Remove(id.index);
}

void PhysicsState::SetIgnored(ColliderRecord& c, uint32_t other, bool ignore) {
    auto it = std::lower_bound(c.ignored.begin(), c.ignored.end(), other);
    const bool present = it != c.ignored.end() && *it == other;
    if (ignore == present) return;
    if (ignore)
        c.ignored.insert(it, other);
    else
        c.ignored.erase(it);
    // bits for slots up to 4096 apart (64 words at most); farther apart the list is searched
    c.ignoredBits.clear();
    if (c.ignored.empty() || c.ignored.back() - c.ignored.front() >= 4096) return;
    c.ignoredBase = c.ignored.front();
    c.ignoredBits.assign((c.ignored.back() - c.ignoredBase) / 64 + 1, 0);
    for (uint32_t slot : c.ignored)
        c.ignoredBits[(slot - c.ignoredBase) / 64] |= uint64_t{1} << ((slot - c.ignoredBase) % 64);
}

void PhysicsState::AttachCollider(uint32_t slot) {
    FiltersChanged();
    ColliderRecord& c = *colliders.At(slot);
    if (c.attached || !c.enabled) return;
    c.shape = ShapeBuilder::Build(c.shapeDesc);
    c.shape->setUserPointer(this);
    c.shape->setUserIndex(static_cast<int>(slot));
    BodyRecord* body = c.body >= 0 ? bodies.At(static_cast<uint32_t>(c.body)) : nullptr;
    c.attached = true;
    if (body && !c.trigger) {
        body->compound->addChildShape(c.local, c.shape.get());
        RefreshBody(static_cast<uint32_t>(c.body));
    } else {
        // static colliders and triggers are Bullet objects of their own
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setUserPointer(this);
        c.object->setUserIndex(static_cast<int>(slot));
        c.object->setUserIndex2(KIND_COLLIDER);
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        c.object->setCollisionFlags(flags);
        c.object->setFriction(c.material.friction);
        c.object->setRestitution(c.material.restitution);
        c.object->setWorldTransform(body ? body->body->getWorldTransform() * c.local : c.local);
        // a trigger on a body keeps looking while the body sleeps; static objects rest
        c.object->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        world->addCollisionObject(c.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        if (c.trigger) ++triggerObjects;
        if (body) RefreshBody(static_cast<uint32_t>(c.body));
    }
    MarkAllBoundsDirty();
    queryTrees.MarkMembershipChanged();
}

void PhysicsState::DetachCollider(uint32_t slot, bool keepPairs) {
    FiltersChanged();
    ColliderRecord& c = *colliders.At(slot);
    if (!c.attached) return;
    if (!keepPairs) tracker.Forget(c.serial);
    BodyRecord* body = c.body >= 0 ? bodies.At(static_cast<uint32_t>(c.body)) : nullptr;
    if (c.object) {
        world->removeCollisionObject(c.object.get());
        c.object.reset();
        if (c.trigger) --triggerObjects;
    } else if (body) {
        body->compound->removeChildShape(c.shape.get());
    }
    c.attached = false;
    // the body lets go of the shape (and its cached contacts) before the shape is freed
    if (body) RefreshBody(static_cast<uint32_t>(c.body));
    c.shape.reset();
    MarkAllBoundsDirty();
    queryTrees.MarkMembershipChanged();
}

// ---------------------------------------------------------------------------------------------
// Filtering

const FilterFacts& PhysicsState::WorkOutFacts(const btCollisionObject& object) const {
    static const FilterFacts none;
    const int kind = object.getUserIndex2();
    if (kind != KIND_BODY && kind != KIND_COLLIDER) return none;
    const auto slot = static_cast<size_t>(static_cast<uint32_t>(object.getUserIndex()));
    std::vector<FilterFacts>& table = kind == KIND_BODY ? bodyFacts : colliderFacts;
    if (slot >= table.size()) table.resize(slot + 1);
    FilterFacts& facts = table[slot];
    const ObjectInfo info = Describe(object);
    facts = FilterFacts{};
    facts.epoch = filterEpoch;
    facts.body = info.body;
    facts.collider = info.collider;
    facts.dynamic = info.dynamic;
    facts.trigger = info.trigger;
    facts.layers = info.layers;
    facts.collides = info.collides;
    if (info.collider >= 0) {
        const ColliderRecord* c = colliders.At(static_cast<uint32_t>(info.collider));
        if (c && !c->ignored.empty()) {
            // (at most 64 words: see SetIgnored)
            facts.ignoresSearched = c->ignoredBits.empty();
            facts.ignoredBase = c->ignoredBase;
            facts.ignoredWords = static_cast<uint16_t>(c->ignoredBits.size());
            if (facts.ignoredWords == 1) facts.ignoredWord = c->ignoredBits[0];
            facts.ignoredBits = c->ignoredBits.data();
        }
    }
    facts.isBody = kind == KIND_BODY;
    // (Bullet's getter of the list is not const)
    auto& listed = const_cast<btCollisionObject&>(object);
    const int links = listed.getNumObjectsWithoutCollision();
    for (int i = 0; i < links && facts.linksListed; ++i) {
        const btCollisionObject* other = listed.getObjectWithoutCollision(i);
        // objects of no world of ours never meet this one in a pair (Bullet's fixed body)
        if (other->getUserPointer() != this) continue;
        if (other->getUserIndex2() != KIND_BODY || facts.linkCount == FilterFacts::MAX_LINKS)
            facts.linksListed = false;
        else
            facts.links[facts.linkCount++] = other->getUserIndex();
    }
    return facts;
}

bool PhysicsState::ObjectsMayTouch(const btCollisionObject& objectA, const btCollisionObject& objectB) const {
    // (a copy: working out the second object's facts may move the first's)
    const FilterFacts a = FactsOf(objectA);
    const FilterFacts& b = FactsOf(objectB);
    if (a.body >= 0 && a.body == b.body) return false;
    // as in common game engines: something must move, or a trigger must ride on a body
    if (!a.dynamic && !b.dynamic && !((a.trigger || b.trigger) && (a.body >= 0 || b.body >= 0))) return false;
    if ((a.layers & b.collides) == 0) return false;
    if (a.collider >= 0 && b.collider >= 0 &&
        IsIgnored(static_cast<uint32_t>(a.collider), static_cast<uint32_t>(b.collider)))
        return false;
    return true;
}

bool PhysicsState::CollidersMayTouch(uint32_t a, uint32_t b) const {
    const ColliderRecord* ca = colliders.At(a);
    const ColliderRecord* cb = colliders.At(b);
    if (!ca || !cb) return true;
    if ((layerMatrix[static_cast<size_t>(ca->layer)] & (1u << cb->layer)) == 0) return false;
    return !IsIgnored(a, b);
}

bool PhysicsState::IsTriggerObject(const btCollisionObject& object) const {
    if (object.getUserPointer() != this || object.getUserIndex2() != KIND_COLLIDER) return false;
    const ColliderRecord* c = colliders.At(static_cast<uint32_t>(object.getUserIndex()));
    return c && c->trigger;
}

void PhysicsState::SetLayerCollision(int a, int b, bool collide) {
    FiltersChanged();
    if (collide) {
        layerMatrix[static_cast<size_t>(a)] |= 1u << b;
        layerMatrix[static_cast<size_t>(b)] |= 1u << a;
    } else {
        layerMatrix[static_cast<size_t>(a)] &= ~(1u << b);
        layerMatrix[static_cast<size_t>(b)] &= ~(1u << a);
    }
    for (uint32_t i = 0; i < bodies.Capacity(); ++i) {
        BodyRecord* body = bodies.At(i);
        if (!body) continue;
        body->collideMask = 0;
        for (uint32_t c : body->colliders) {
            const ColliderRecord* collider = colliders.At(c);
            if (collider->attached && !collider->trigger)
                body->collideMask |= layerMatrix[static_cast<size_t>(collider->layer)];
        }
    }
    CleanAllPairs();
    // pairs of the two layers come and go with the change
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (Describe(*objects[i]).layers & ((1u << a) | (1u << b))) RefilterObject(objects[i]);
}

void PhysicsState::CleanPairs(btCollisionObject* object) {
    if (!object->getBroadphaseHandle()) return;
    broadphase->getOverlappingPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(),
                                                               dispatcher.get());
}

void PhysicsState::CleanPairsBetween(btCollisionObject* a, btCollisionObject* b) {
    if (!a->getBroadphaseHandle() || !b->getBroadphaseHandle()) return;
    btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
    if (btBroadphasePair* pair = cache->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle()))
        cache->cleanOverlappingPair(*pair, dispatcher.get());
}

void PhysicsState::RefilterPair(btCollisionObject* a, btCollisionObject* b) {
    FiltersChanged();
    btBroadphaseProxy* pa = a->getBroadphaseHandle();
    btBroadphaseProxy* pb = b->getBroadphaseHandle();
    if (!pa || !pb) return;
    btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
    bool wanted = overlapFilter->needBroadphaseCollision(pa, pb);
    bool present = cache->findPair(pa, pb) != nullptr;
    if (present && !wanted) {
        cache->removeOverlappingPair(pa, pb, dispatcher.get());
    } else if (!present && wanted) {
        // the broadphase pairs leaves by their padded bounds; only new overlaps are found by it
        const btDbvtVolume& va = static_cast<btDbvtProxy*>(pa)->leaf->volume;
        const btDbvtVolume& vb = static_cast<btDbvtProxy*>(pb)->leaf->volume;
        if (Intersect(va, vb)) cache->addOverlappingPair(pa, pb);
    }
}

void PhysicsState::RefilterObject(btCollisionObject* object) {
    FiltersChanged();
    btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (!proxy) return;
    // (into a kept list, so that refreshing a body during play takes nothing from the heap)
    struct Collect : btBroadphaseAabbCallback {
        explicit Collect(std::vector<btCollisionObject*>& found) : found(found) {}
        bool process(const btBroadphaseProxy* other) override {
            found.push_back(static_cast<btCollisionObject*>(other->m_clientObject));
            return true;
        }
        std::vector<btCollisionObject*>& found;
    } collect(refilterScratch);
    refilterScratch.clear();
    const btDbvtVolume& volume = static_cast<btDbvtProxy*>(proxy)->leaf->volume;
    broadphase->aabbTest(volume.Mins(), volume.Maxs(), collect);
    for (btCollisionObject* other : refilterScratch)
        if (other != object) RefilterPair(object, other);
}

void PhysicsState::CleanAllPairs() {
    FiltersChanged();
    btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        cache->cleanOverlappingPair(pairs[i], dispatcher.get());
}

// ---------------------------------------------------------------------------------------------
// Joints: creation and the constraint's place in the world; settings live in PhysicsJoint.cpp

JointId PhysicsState::CreateJoint(const JointSettings& s) {
    BodyRecord* body = GetBody(s.body);
    if (!body) {
        Log::Error("PHYSICS: a joint needs a live body");
        return {};
    }
    BodyRecord* connected = nullptr;
    if (s.connectedBody.IsSet()) {
        connected = GetBody(s.connectedBody);
        if (!connected || connected == body) {
            Log::Error(
                "PHYSICS: a joint's connected body must be another live body (or unset for the world)");
            return {};
        }
    }
    auto record = std::make_unique<JointRecord>();
    record->settings = s;
    record->bodySlot = static_cast<int32_t>(s.body.index);
    record->connectedSlot = connected ? static_cast<int32_t>(s.connectedBody.index) : -1;
    record->order = JointSetup::ResolveOrder(s);

    // the joint frame sits on the jointed body; the parent's frame matches it at creation
    btTransform frameA = JointSetup::LocalFrame(s);
    btTransform frameWorld = body->body->getWorldTransform() * frameA;
    btTransform frameB = connected ? connected->body->getWorldTransform().inverse() * frameWorld : frameWorld;
    btRigidBody& parent = connected ? *connected->body : btTypedConstraint::getFixedBody();
    record->constraint =
        std::make_unique<JointConstraint>(*body->body, parent, frameA, frameB, record->order);
    JointSetup::ApplyLimits(*record->constraint, s, record->order, settings.jointStopErp);
    RefreshJointLimits(*record);
    JointSetup::ApplyDrive(*record->constraint, s);
    JointSetup::ApplyTarget(*record->constraint, s, record->order);
    JointSetup::ApplyBreakForce(*record->constraint, s.breakForce, settings.fixedStep);

    uint32_t generation = 0;
    JointRecord* raw = record.get();
    uint32_t slot = joints.Add(std::move(record), generation);
    body->joints.push_back(slot);
    if (connected) connected->joints.push_back(slot);
    AddConstraint(*raw);
    return {slot, generation};
}

void PhysicsState::AddConstraint(JointRecord& joint) {
    if (joint.inWorld || joint.broken) return;
    FiltersChanged(); // the bodies' lists of objects they never collide with change
    world->addConstraint(joint.constraint.get(), !joint.settings.enableCollision);
    joint.inWorld = true;
    if (joint.connectedSlot >= 0)
        RefilterPair(bodies.At(static_cast<uint32_t>(joint.bodySlot))->body.get(),
                     bodies.At(static_cast<uint32_t>(joint.connectedSlot))->body.get());
    // contacts cached while the bodies were free to touch must not linger
    if (!joint.settings.enableCollision && joint.connectedSlot >= 0)
        CleanPairsBetween(bodies.At(static_cast<uint32_t>(joint.bodySlot))->body.get(),
                          bodies.At(static_cast<uint32_t>(joint.connectedSlot))->body.get());
}

void PhysicsState::RemoveConstraint(JointRecord& joint) {
    if (!joint.inWorld) return;
    FiltersChanged();
    world->removeConstraint(joint.constraint.get());
    joint.inWorld = false;
    // the two bodies may touch again
    if (joint.connectedSlot >= 0 && !destroying)
        RefilterPair(bodies.At(static_cast<uint32_t>(joint.bodySlot))->body.get(),
                     bodies.At(static_cast<uint32_t>(joint.connectedSlot))->body.get());
}

void PhysicsState::DestroyJoint(JointId id) {
    JointRecord* joint = GetJoint(id);
    if (!joint) return;
    RemoveConstraint(*joint);
    for (int32_t slot : {joint->bodySlot, joint->connectedSlot}) {
        if (slot < 0) continue;
        auto& list = bodies.At(static_cast<uint32_t>(slot))->joints;
        list.erase(std::remove(list.begin(), list.end(), id.index), list.end());
    }
    joints.Remove(id.index);
}

} // namespace platform::detail
