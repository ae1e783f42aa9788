// Cost of one 50 Hz physics step of whole fighters, against the same ragdolls in bare Bullet.
//
// Full: a World on a manual clock with a floor and N fighters. Each fighter is a walking body
// (CharacterMovement walking a slow circle), an animated target skeleton (HumanoidBones with an
// Animator playing the fighter controller, its Velocity fed from the walk) that follows the
// walking body, and an active ragdoll (RagdollController + PuppetBehaviour) built on that
// skeleton. One frame of World::Step(0.02) runs exactly one physics step; the whole frame is
// timed (pins, drives, Bullet, write-back, movement sweeps, animation, puppet behaviour).
//
// Plain: a btDiscreteDynamicsWorld with a static floor and N ragdolls copied body for body from
// a built RagdollController (shapes, masses, inertia, damping, friction, joint frames,
// limits, motors), the same solver settings, row solver, joint constraint and closed-form
// contact algorithms (capsules and spheres on boxes, cylinders, hulls and spheres, registered on
// its dispatcher as the engine's world does), servos pointed at the rest pose every step, limits
// solved only near their ends as the physics module does, and a PD pin force in a pre-tick
// callback toward that pose carried round the same circle at the same speed as the full
// fighters walk (so both move their bodies as far through the broadphase each step; the plain
// ragdolls slide rather than step), stepped with stepSimulation(0.02, 0). Its limbs use Bullet's own
// continuous detection (a sphere of 0.8 of the limb's radius swept once it moves its radius in a
// step); the engine sweeps its limbs itself after the step, to the same thresholds.
//
// Both run in the same benchmark, taking turns of 25 steps, each timed step by step; the counters
// give µs per step (mean, median, p99), µs per fighter and the ratio full / plain, in wall time
// and in the thread's CPU time (which a busy host inflates less). A one-line
// summary per N goes to stderr once every run is done. BM_PlainRagdoll times the plain ragdolls
// alone, with and without pins and limb CCD. Prints JSON unless another --benchmark_format is
// given. With --state_hash=N it only steps 8 full fighters N times and prints a hash of their
// state (bodies, bones, walking bodies, puppet states), to compare two builds bit for bit;
// with --plain_steps=N it only steps 8 plain ragdolls N times (for a profiler).

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/movement/Movement.h"
#include "platform/physics/Physics.h"
#include "platform/physics/internal/ContactAlgorithms.h"
#include "platform/physics/internal/JointConstraint.h"
#include "platform/physics/internal/VectorRowSolver.h"
#include "platform/ragdoll/Ragdoll.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr float DT = 0.02f;
constexpr int WALKER_LAYER = 8;
constexpr int RAGDOLL_LAYER = 9;
constexpr int SETTLE_STEPS = 50;
constexpr float SPACING = 2.5f;
constexpr float WALK_RADIUS = 0.6f; // every fighter walks round a circle about its spot
constexpr float WALK_SPEED = 1.2f;  // m/s
constexpr size_t TURN_STEPS = 25;       // steps each scene takes in its turn
constexpr size_t MIN_PLAIN_STEPS = 500; // plain steps timed at least, however short the run

using Clock = std::chrono::steady_clock;

/// The summary line of the last run of each fighter count, printed once all runs are done.
std::map<int, std::string>& Summaries() {
    static std::map<int, std::string> lines;
    return lines;
}

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

/// CPU time of this thread in µs: unlike the wall clock it leaves out time the thread waited
/// for the core (a busy machine), so runs on a loaded host can still be compared.
double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

/// Where fighter i stands: a grid four wide.
Vector3 SpotOf(int i) {
    return {SPACING * static_cast<float>(i % 4), 0, SPACING * static_cast<float>(i / 4)};
}

/// Mean, median and 99th percentile of per-step samples in µs.
struct StepStats {
    double mean = 0, median = 0, p99 = 0;
    static StepStats Of(std::vector<double> samples) {
        StepStats s;
        if (samples.empty()) return s;
        for (double v : samples)
            s.mean += v;
        s.mean /= static_cast<double>(samples.size());
        std::sort(samples.begin(), samples.end());
        s.median = samples[samples.size() / 2];
        s.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
        return s;
    }
};

// ---------------------------------------------------------------------------------------------
// Full fighters

/// Walks its CharacterMovement round a circle at a slow walk.
class CircleWalk : public Component {
    PLATFORM_COMPONENT(CircleWalk)

    Vector3 centre{0};  ///< centre of the circle
    float radius = 1.f; ///< metres

    void Update() override {
        auto* movement = GetGameObject()->GetComponent<CharacterMovement>();
        if (!movement) return;
        Vector3 out = movement->Position() - centre;
        out.y = 0;
        if (glm::length(out) < 1e-4f) out = Vector3(1, 0, 0);
        out = glm::normalize(out);
        Vector3 tangent(-out.z, 0, out.x);
        // steer back onto the circle while going round it
        float drift = (radius - glm::length(movement->Position() - centre)) * 0.5f;
        movement->SetMovementDirection(Vec::ClampMagnitude(tangent + out * drift, 1.f));
    }
};

/// Puts the target skeleton where the walking body stands and feeds the animator its speed.
class FollowWalker : public Component {
    PLATFORM_COMPONENT(FollowWalker)

    Handle<CharacterMovement> walker; ///< the body followed
    Handle<Animator> animator;        ///< the skeleton's animator

    void Update() override {
        CharacterMovement* body = walker.Get();
        if (!body) return;
        GetTransform()->SetPositionAndRotation(body->Position(), body->GetTransform()->Rotation());
        // the walk cycle sits at 0.75 on the blend for 1.2 m/s
        if (Animator* a = animator.Get())
            a->SetFloat("Velocity", Mathf::Clamp(body->Speed() / 1.6f, 0.f, 1.5f), 0.1f, Time::DeltaTime());
    }
};

/// One fighter of the full scene.
struct FullFighter {
    CharacterMovement* walker = nullptr;
    GameObject* target = nullptr;
    RagdollController* ragdoll = nullptr;
    PuppetBehaviour* puppet = nullptr;
};

/// A world with a floor and walking, animated, ragdolled fighters.
struct FullScene {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    World world{clock};
    std::vector<FullFighter> fighters;

    explicit FullScene(int count) {
        Log::SetConsoleEnabled(false);
        world.GetSystem<PhysicsSystem>();
        // walking bodies touch the floor only; ragdolls never touch walking bodies
        Physics::IgnoreLayerCollision(WALKER_LAYER, RAGDOLL_LAYER);
        GameObject* floor = GameObject::Create("Floor");
        floor->GetTransform()->SetLocalScale({40, 1, 40});
        floor->GetTransform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetMaterial({0.8f, 0.f});
        for (int i = 0; i < count; ++i)
            fighters.push_back(AddFighter(i));
        for (int i = 0; i < SETTLE_STEPS; ++i)
            world.Step(DT);
    }

    FullFighter AddFighter(int index) {
        std::string name = "Fighter" + std::to_string(index);
        Vector3 centre = SpotOf(index);
        const float radius = WALK_RADIUS;
        Vector3 start = centre + Vector3(radius, 0, 0);
        Quaternion facing = Quat::LookRotation({0, 0, 1}); // along the circle at its start

        FullFighter f;
        GameObject* walkerObject = GameObject::Create(name + ".Walker");
        walkerObject->SetLayer(WALKER_LAYER);
        walkerObject->GetTransform()->SetPositionAndRotation(start + Vector3(0, 0.005f, 0), facing);
        f.walker = walkerObject->AddComponent<CharacterMovement>();
        f.walker->SetCollisionMask(1u << 0); // the floor's layer
        f.walker->SetMaxWalkSpeed(WALK_SPEED);
        f.walker->SetGroundFromFlatTops(true); // as the game's fighters
        auto* walk = walkerObject->AddComponent<CircleWalk>();
        walk->centre = centre;
        walk->radius = radius;

        f.target = GameObject::Create(name + ".Target");
        HumanoidBones::BuildSkeleton(*f.target);
        f.target->GetTransform()->SetPositionAndRotation(start, facing);
        auto* animator = f.target->AddComponent<Animator>();
        animator->SetController(FighterAnimatorController::Shared());
        auto* follow = f.target->AddComponent<FollowWalker>();
        follow->walker = f.walker;
        follow->animator = animator;

        GameObject* ragdollObject = GameObject::Create(name + ".Ragdoll");
        ragdollObject->SetLayer(RAGDOLL_LAYER);
        f.ragdoll = ragdollObject->AddComponent<RagdollController>();
        f.puppet = ragdollObject->AddComponent<PuppetBehaviour>();
        f.ragdoll->Build(f.target->GetTransform());
        return f;
    }

    int Standing() const {
        int n = 0;
        for (const FullFighter& f : fighters)
            n += f.puppet->IsStanding() ? 1 : 0;
        return n;
    }
    double MeanWalkSpeed() const {
        double sum = 0;
        for (const FullFighter& f : fighters)
            sum += f.walker->Speed();
        return fighters.empty() ? 0 : sum / static_cast<double>(fighters.size());
    }
};

// ---------------------------------------------------------------------------------------------
// Plain Bullet ragdolls

/// One body of a ragdoll as built by RagdollController, in world space at build time.
struct BodyRecipe {
    enum class Shape { Sphere, CapsuleX, CapsuleY, CapsuleZ } shape = Shape::Sphere;
    float radius = 0, cylinder = 0; // capsule: the straight part between the caps
    float mass = 1;
    btTransform pose = btTransform::getIdentity();
    bool continuous = false;
    float pinScale = 0;
    int parent = -1;
    // joint (bodies with a parent)
    btTransform frameInBody = btTransform::getIdentity();
    btTransform frameInParent = btTransform::getIdentity();
    RotateOrder order = RO_XYZ;
    JointMotion motion[3] = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0}; // degrees
    float maxTorque = 0, maxSpeed = 20, erp = 0.5f;
};

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
btTransform ToBt(const Vector3& p, const Quaternion& q) {
    Quaternion n = glm::normalize(q);
    return btTransform(btQuaternion(n.x, n.y, n.z, n.w), ToBt(p));
}

RotateOrder ToBt(JointRotationOrder order) {
    switch (order) {
    case JointRotationOrder::XZY:
        return RO_XZY;
    case JointRotationOrder::YXZ:
        return RO_YXZ;
    case JointRotationOrder::YZX:
        return RO_YZX;
    case JointRotationOrder::ZXY:
        return RO_ZXY;
    case JointRotationOrder::ZYX:
        return RO_ZYX;
    default:
        return RO_XYZ;
    }
}

/// The axis an Euler order caps at ±90°.
int MiddleAxis(RotateOrder order) {
    return order == RO_XYZ || order == RO_ZYX ? 1 : order == RO_XZY || order == RO_YZX ? 2 : 0;
}

/// Copies every muscle of a freshly built ragdoll (before it has stepped) into Bullet terms.
std::vector<BodyRecipe> CopyRagdoll(RagdollController& ragdoll, PhysicsWorld& physics) {
    std::vector<BodyRecipe> out;
    for (const Muscle& muscle : ragdoll.Muscles()) {
        BodyRecipe r;
        Rigidbody* body = muscle.rigidbody.Get();
        r.mass = body->Mass();
        r.pose = ToBt(body->Position(), body->Rotation());
        r.continuous = body->CollisionDetectionMode() == CollisionDetection::Continuous;
        r.pinScale = muscle.pinScale;
        r.parent = muscle.parentIndex;
        Collider* collider = muscle.colliders.empty() ? nullptr : muscle.colliders[0].Get();
        if (auto* sphere = dynamic_cast<SphereCollider*>(collider)) {
            r.shape = BodyRecipe::Shape::Sphere;
            r.radius = sphere->Radius();
        } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(collider)) {
            r.shape = capsule->Direction() == CapsuleDirection::X   ? BodyRecipe::Shape::CapsuleX
                      : capsule->Direction() == CapsuleDirection::Z ? BodyRecipe::Shape::CapsuleZ
                                                                    : BodyRecipe::Shape::CapsuleY;
            r.radius = capsule->Radius();
            r.cylinder = std::max(0.f, capsule->Height() - 2.f * capsule->Radius());
        }
        if (Joint* joint = muscle.joint.Get()) {
            // the joint frame as the physics module sets it up: on the limb, matched by the parent
            Vector3 x = glm::normalize(joint->Axis());
            Vector3 y = glm::normalize(joint->SecondaryAxis() - x * glm::dot(joint->SecondaryAxis(), x));
            Vector3 z = glm::cross(x, y);
            r.frameInBody =
                btTransform(btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z), ToBt(joint->Anchor()));
            r.order = ToBt(physics.Joint(joint->Id()).RotationOrder());
            r.motion[0] = joint->AngularXMotion();
            r.motion[1] = joint->AngularYMotion();
            r.motion[2] = joint->AngularZMotion();
            r.low[0] = joint->LowAngularXLimit().limitDegrees;
            r.high[0] = joint->HighAngularXLimit().limitDegrees;
            r.low[1] = -joint->AngularYLimit().limitDegrees;
            r.high[1] = joint->AngularYLimit().limitDegrees;
            r.low[2] = -joint->AngularZLimit().limitDegrees;
            r.high[2] = joint->AngularZLimit().limitDegrees;
            r.maxTorque = joint->Drive().maxTorque;
            r.maxSpeed = joint->Drive().maxSpeed;
            r.erp = joint->Drive().erp;
        }
        out.push_back(r);
    }
    for (BodyRecipe& r : out)
        if (r.parent >= 0)
            r.frameInParent = out[static_cast<size_t>(r.parent)].pose.inverse() * r.pose * r.frameInBody;
    return out;
}

/// The ragdoll recipe of the fighter the full scene builds, taken from a throwaway world.
std::vector<BodyRecipe> FighterRecipe() {
    auto clock = std::make_shared<ManualClock>();
    World world(clock);
    Log::SetConsoleEnabled(false);
    PhysicsSystem& system = world.GetSystem<PhysicsSystem>();
    GameObject* target = GameObject::Create("Recipe.Target");
    HumanoidBones::BuildSkeleton(*target);
    GameObject* ragdollObject = GameObject::Create("Recipe.Ragdoll");
    auto* ragdoll = ragdollObject->AddComponent<RagdollController>();
    ragdoll->Build(target->GetTransform());
    system.SyncTransforms(); // bodies and joints exist from here on
    return CopyRagdoll(*ragdoll, system.GetWorld());
}

/// Lets bodies of one ragdoll pass through each other (as the built ragdoll does while pinned).
struct SkipOwnRagdoll : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
        return oa->getUserIndex() < 0 || oa->getUserIndex() != ob->getUserIndex();
    }
};

/// N ragdolls in bare Bullet, servos toward a fixed pose, pinned to it, on a static floor.
struct PlainScene {
    struct Body {
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btRigidBody> body;
        btVector3 home;      // where the pose puts the body, relative to the ragdoll's root
        btVector3 pinTarget; // where the walking pose puts it now
        btVector3 pinVelocity{0, 0, 0};
        float pinScale = 0;
        int ragdoll = 0;
    };
    btDefaultCollisionConfiguration configuration;
    platform::detail::ContactAlgorithms contacts; // outlives the dispatcher it is registered on
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    platform::detail::VectorRowSolver solver; // the engine world's solver
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    SkipOwnRagdoll filter;
    btBoxShape floorShape{btVector3(20, 0.5f, 20)};
    btCollisionObject floor;
    std::vector<Body> bodies;
    std::vector<std::unique_ptr<platform::detail::JointConstraint>> joints; // the engine's joint class
    /// Limited axes of each joint: range in radians and whether the limit is solved this step.
    struct Gate {
        bool gated[3] = {false, false, false};
        float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
        bool on[3] = {true, true, true};
    };
    std::vector<Gate> gates;
    bool pins = true;
    bool continuous = true;
    float elapsed = 0; // seconds stepped, for the walking pose

    PlainScene(int count, const std::vector<BodyRecipe>& recipe, bool pinned, bool continuousLimbs = true)
        : pins(pinned), continuous(continuousLimbs) {
        contacts.Register(dispatcher, configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setInternalTickCallback(&PlainScene::PreTick, this, true);
        btContactSolverInfo& info = world.getSolverInfo();
        info.m_numIterations = 8; // as the engine's world
        info.m_splitImpulse = 1;
        info.m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);

        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        floor.setFriction(0.8f);
        floor.setRestitution(0);
        floor.setUserIndex(-1);
        world.addCollisionObject(&floor, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        for (int i = 0; i < count; ++i)
            AddRagdoll(i, recipe);
        for (int i = 0; i < SETTLE_STEPS; ++i)
            Step();
    }
    ~PlainScene() {
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (Body& b : bodies)
            world.removeRigidBody(b.body.get());
        world.removeCollisionObject(&floor);
    }

    void AddRagdoll(int index, const std::vector<BodyRecipe>& recipe) {
        btTransform offset(btQuaternion::getIdentity(), ToBt(SpotOf(index) + Vector3(WALK_RADIUS, 0, 0)));
        size_t first = bodies.size();
        for (const BodyRecipe& r : recipe) {
            Body b;
            switch (r.shape) {
            case BodyRecipe::Shape::Sphere:
                b.shape = std::make_unique<btSphereShape>(r.radius);
                break;
            case BodyRecipe::Shape::CapsuleX:
                b.shape = std::make_unique<btCapsuleShapeX>(r.radius, r.cylinder);
                break;
            case BodyRecipe::Shape::CapsuleY:
                b.shape = std::make_unique<btCapsuleShape>(r.radius, r.cylinder);
                break;
            case BodyRecipe::Shape::CapsuleZ:
                b.shape = std::make_unique<btCapsuleShapeZ>(r.radius, r.cylinder);
                break;
            }
            btVector3 inertia(0, 0, 0);
            b.shape->calculateLocalInertia(r.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(r.mass, nullptr, b.shape.get(), inertia);
            info.m_startWorldTransform = offset * r.pose;
            // the engine's drag of 0.05 and 2 per second, as Bullet's (1 - d)^dt damping
            info.m_linearDamping = 1.f - std::pow(1.f / (1.f + 0.05f * DT), 1.f / DT);
            info.m_angularDamping = 1.f - std::pow(1.f / (1.f + 2.f * DT), 1.f / DT);
            info.m_friction = 0.8f;
            info.m_restitution = 0;
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setActivationState(DISABLE_DEACTIVATION);
            b.body->setFlags(b.body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY); // as the engine's
            b.body->setUserIndex(index);
            if (r.continuous && continuous) {
                b.body->setCcdMotionThreshold(r.radius);
                b.body->setCcdSweptSphereRadius(0.8f * r.radius);
            }
            b.home = r.pose.getOrigin();
            b.pinTarget = info.m_startWorldTransform.getOrigin();
            b.pinScale = r.pinScale;
            b.ragdoll = index;
            world.addRigidBody(b.body.get());
            bodies.push_back(std::move(b));
        }
        for (size_t k = 0; k < recipe.size(); ++k) {
            const BodyRecipe& r = recipe[k];
            if (r.parent < 0) continue;
            // the limb is body A, its parent body B: the angles read as the limb's rotation
            auto c = std::make_unique<platform::detail::JointConstraint>(
                *bodies[first + k].body, *bodies[first + static_cast<size_t>(r.parent)].body, r.frameInBody,
                r.frameInParent, r.order);
            for (int i = 0; i < 3; ++i)
                c->setLimit(i, 0, 0);
            int middle = MiddleAxis(r.order);
            Gate gate;
            for (int i = 0; i < 3; ++i) {
                if (r.motion[i] == JointMotion::Locked) {
                    c->setLimit(3 + i, 0, 0);
                } else if (r.motion[i] == JointMotion::Free) {
                    c->setLimit(3 + i, 1, -1);
                } else {
                    float cap = i == middle ? 90.f : 180.f;
                    gate.gated[i] = true;
                    gate.low[i] = std::max(r.low[i], -cap) * SIMD_RADS_PER_DEG;
                    gate.high[i] = std::min(r.high[i], cap) * SIMD_RADS_PER_DEG;
                    c->setLimit(3 + i, gate.low[i], gate.high[i]);
                }
                bool motor = r.motion[i] != JointMotion::Locked;
                c->enableMotor(3 + i, motor);
                if (!motor) continue;
                c->setServo(3 + i, true);
                c->setTargetVelocity(3 + i, r.maxSpeed);
                c->setMaxMotorForce(3 + i, r.maxTorque);
                c->setParam(BT_CONSTRAINT_ERP, r.erp, 3 + i);
            }
            for (int axis = 0; axis < 6; ++axis)
                c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
            world.addConstraint(c.get(), true);
            joints.push_back(std::move(c));
            gates.push_back(gate);
        }
    }

    static void PreTick(btDynamicsWorld* w, btScalar dt) {
        static_cast<PlainScene*>(w->getWorldUserInfo())->Pin(dt);
    }

    /// The pin: a critically damped spring (10 rad/s) toward the walking pose, capped at 30 m/s²,
    /// plus gravity compensation, each scaled by the body's pin share.
    void Pin(btScalar) {
        if (!pins) return;
        const float w0 = 10.f, kp = w0 * w0, kd = 2.f * w0;
        const btVector3 gravity(0, -9.81f, 0);
        for (Body& b : bodies) {
            btRigidBody& body = *b.body;
            btVector3 accel =
                kp * (b.pinTarget - body.getCenterOfMassPosition()) + kd * (b.pinVelocity - body.getLinearVelocity());
            if (accel.length2() > 900.f) accel *= 30.f / accel.length();
            body.applyCentralForce((accel - gravity) * (b.pinScale / body.getInvMass()));
        }
    }

    /// Limits solved only near their ends, as the physics module does: an axis that cannot
    /// reach either end of its range within the step is left free for that step.
    void GateLimits() {
        for (size_t k = 0; k < joints.size(); ++k) {
            btGeneric6DofSpring2Constraint& c = *joints[k];
            Gate& gate = gates[k];
            float spin = (c.getRigidBodyA().getAngularVelocity() - c.getRigidBodyB().getAngularVelocity()).length();
            float margin = 0.1f + 3.f * spin * DT;
            for (int i = 0; i < 3; ++i) {
                if (!gate.gated[i]) continue;
                float angle = c.getAngle(i);
                bool on = angle < gate.low[i] + margin || angle > gate.high[i] - margin;
                if (on == gate.on[i]) continue;
                gate.on[i] = on;
                if (on)
                    c.setLimit(3 + i, gate.low[i], gate.high[i]);
                else
                    c.setLimit(3 + i, 1, -1);
            }
        }
    }

    /// Carries the pose round the full fighters' circle at their walking speed, turned to face
    /// along it, so that the plain bodies travel as far per step as the full fighters' do.
    void MovePose() {
        const float turnRate = WALK_SPEED / WALK_RADIUS; // rad/s
        float angle = turnRate * elapsed;
        btVector3 along(std::cos(angle), 0, std::sin(angle));
        btVector3 tangent(-along.z(), 0, along.x());
        btQuaternion facing(btVector3(0, 1, 0), -angle); // the pose faces +z at the start
        btVector3 spin(0, -turnRate, 0);
        for (Body& b : bodies) {
            btVector3 turned = quatRotate(facing, b.home);
            b.pinTarget = ToBt(SpotOf(b.ragdoll)) + WALK_RADIUS * along + turned;
            b.pinVelocity = WALK_SPEED * tangent + spin.cross(turned);
        }
    }

    /// One 50 Hz step: the pose moved on, servos toward it (the rest pose, whose joint angles are
    /// all 0), limits gated, then Bullet.
    void Step() {
        elapsed += DT;
        MovePose();
        for (auto& c : joints)
            for (int i = 3; i < 6; ++i)
                c->setServoTarget(i, 0);
        GateLimits();
        world.stepSimulation(DT, 0, DT);
    }

    /// Constraint rows the solver gets from the joints now, over every ragdoll.
    int SolverRows() {
        int rows = 0;
        for (auto& c : joints) {
            btTypedConstraint::btConstraintInfo1 info;
            c->getInfo1(&info);
            rows += info.m_numConstraintRows;
        }
        return rows;
    }

    /// Ragdolls whose first body (the hips) is still within 0.35 m of its pin target.
    int Standing(size_t bodiesPerRagdoll) const {
        int n = 0;
        for (size_t i = 0; i < bodies.size(); i += bodiesPerRagdoll)
            n += bodies[i].body->getCenterOfMassPosition().distance(bodies[i].pinTarget) < 0.35f ? 1 : 0;
        return n;
    }
};

/// FNV-1a over the bytes of everything that moves in a full scene: walking bodies, every
/// muscle's body and every bone's world rotation, and the puppets' states. Two builds that
/// give the same hash after the same steps ran the same arithmetic.
uint64_t StateHash(const FullScene& scene) {
    uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    auto addVec = [&add](const Vector3& v) { add(&v, sizeof v); };
    auto addQuat = [&add](const Quaternion& q) { add(&q, sizeof q); };
    for (const FullFighter& f : scene.fighters) {
        addVec(f.walker->Position());
        addVec(f.walker->Velocity());
        for (const Muscle& m : f.ragdoll->Muscles()) {
            addVec(m.rigidbody->Position());
            addQuat(m.rigidbody->Rotation());
            addVec(m.rigidbody->Velocity());
            addVec(m.rigidbody->AngularVelocity());
            addQuat(m.target->Rotation());
        }
        int state = static_cast<int>(f.puppet->State());
        add(&state, sizeof state);
    }
    return hash;
}

const std::vector<BodyRecipe>& Recipe() {
    static const std::vector<BodyRecipe> recipe = FighterRecipe();
    return recipe;
}

// ---------------------------------------------------------------------------------------------
// Benchmarks

/// The full fighters timed by the benchmark loop, then as many plain steps timed one by one.
void BM_FighterStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<BodyRecipe>& recipe = Recipe();

    std::vector<double> full;
    std::vector<double> plain;
    int fullStanding = 0, plainStanding = 0, stepsPerFrame = 0, plainRows = 0;
    double fullCpu = 0, plainCpu = 0; // µs of thread CPU time over all timed steps
    double walkSpeed = 0;
    {
        // Both scenes live side by side and take turns, a block of steps each, so that a change
        // in the host's load during the run weighs on both alike.
        FullScene scene(count);
        PlainScene bare(count, recipe, true);
        PhysicsWorld& physics = PhysicsSystem::Current()->GetWorld();
        int64_t stepsBefore = physics.StepCount();
        auto plainSteps = [&](size_t steps) {
            for (size_t i = 0; i < steps; ++i) {
                double cpu = ThreadCpuMicros();
                auto start = Clock::now();
                bare.Step();
                plain.push_back(MicrosSince(start));
                plainCpu += ThreadCpuMicros() - cpu;
            }
        };
        for (auto _ : state) {
            double cpu = ThreadCpuMicros();
            auto start = Clock::now();
            scene.world.Step(DT);
            double us = MicrosSince(start);
            fullCpu += ThreadCpuMicros() - cpu;
            full.push_back(us);
            state.SetIterationTime(us * 1e-6);
            if (full.size() % TURN_STEPS == 0) {
                state.PauseTiming();
                plainSteps(TURN_STEPS);
                state.ResumeTiming();
            }
        }
        if (plain.size() < MIN_PLAIN_STEPS) plainSteps(MIN_PLAIN_STEPS - plain.size());
        stepsPerFrame =
            full.empty()
                ? 0
                : static_cast<int>((physics.StepCount() - stepsBefore) / static_cast<int64_t>(full.size()));
        fullStanding = scene.Standing();
        walkSpeed = scene.MeanWalkSpeed();
        plainStanding = bare.Standing(recipe.size());
        plainRows = bare.SolverRows();
    }

    StepStats f = StepStats::Of(full), p = StepStats::Of(plain);
    double n = static_cast<double>(count);
    state.counters["full_us"] = f.mean;
    state.counters["full_median_us"] = f.median;
    state.counters["full_p99_us"] = f.p99;
    state.counters["full_us_per_fighter"] = f.mean / n;
    state.counters["plain_us"] = p.mean;
    state.counters["plain_median_us"] = p.median;
    state.counters["plain_p99_us"] = p.p99;
    state.counters["plain_us_per_fighter"] = p.mean / n;
    state.counters["ratio"] = p.mean > 0 ? f.mean / p.mean : 0;
    double fullCpuMean = full.empty() ? 0 : fullCpu / static_cast<double>(full.size());
    double plainCpuMean = plain.empty() ? 0 : plainCpu / static_cast<double>(plain.size());
    state.counters["full_cpu_us"] = fullCpuMean;
    state.counters["plain_cpu_us"] = plainCpuMean;
    state.counters["ratio_cpu"] = plainCpuMean > 0 ? fullCpuMean / plainCpuMean : 0;
    state.counters["ratio_median"] = p.median > 0 ? f.median / p.median : 0;
    state.counters["plain_joint_rows_per_fighter"] = plainRows / n;
    state.counters["bodies_per_fighter"] = static_cast<double>(recipe.size());
    state.counters["physics_steps_per_frame"] = stepsPerFrame;
    state.counters["full_standing"] = fullStanding;
    state.counters["plain_standing"] = plainStanding;
    state.counters["walk_speed"] = walkSpeed;
    char line[512];
    std::snprintf(
        line, sizeof line,
        "fighter_step: %2d fighters: full %8.1f us/step (%6.1f per fighter, median %8.1f), plain %7.1f "
        "us/step (%5.1f per fighter, median %7.1f), ratio %.2f (median %.2f); standing %d/%d full, %d/%d "
        "plain; cpu %.1f / %.1f us/step, ratio %.2f%s",
        count, f.mean, f.mean / n, f.median, p.mean, p.mean / n, p.median, p.mean > 0 ? f.mean / p.mean : 0,
        p.median > 0 ? f.median / p.median : 0, fullStanding, count, plainStanding, count, fullCpuMean,
        plainCpuMean, plainCpuMean > 0 ? fullCpuMean / plainCpuMean : 0,
        count == 8 ? (f.mean < 500 ? "; 8 fighters within 0.5 ms" : "; 8 fighters over 0.5 ms") : "");
    Summaries()[count] = line;
}
BENCHMARK(BM_FighterStep)
    ->ArgName("fighters")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

/// The plain ragdolls alone: with and without the pin force, with and without continuous
/// collision detection on the limbs (what the floor the full step is held to is made of).
void BM_PlainRagdoll(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    PlainScene scene(count, Recipe(), state.range(1) != 0, state.range(2) != 0);
    for (auto _ : state)
        scene.Step();
    state.counters["standing"] = scene.Standing(Recipe().size());
    state.counters["us_per_fighter"] =
        benchmark::Counter(static_cast<double>(count) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainRagdoll)
    ->ArgNames({"fighters", "pins", "ccd"})
    ->Args({8, 1, 1})
    ->Args({8, 0, 1})
    ->Args({8, 1, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // --state_hash=N: no benchmark, only the hash of 8 full fighters after N steps (after the
    // settling steps), to show that a change kept the results bit for bit
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--state_hash=", 0) != 0) continue;
        int steps = std::max(0, std::atoi(arg.c_str() + 13));
        FullScene scene(8);
        for (int s = 0; s < steps; ++s)
            scene.world.Step(DT);
        std::printf("{\"fighters\": 8, \"steps\": %d, \"state_hash\": \"%016llx\", \"standing\": %d}\n", steps,
                    static_cast<unsigned long long>(StateHash(scene)), scene.Standing());
        return 0;
    }
    // --plain_steps=N: no benchmark, only N steps of 8 plain ragdolls (after their settling
    // steps), so that a profiler can compare them with the full fighters of --state_hash
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--plain_steps=", 0) != 0) continue;
        int steps = std::max(0, std::atoi(arg.c_str() + 14));
        PlainScene scene(8, Recipe(), true);
        for (int s = 0; s < steps; ++s)
            scene.Step();
        std::printf("{\"fighters\": 8, \"steps\": %d, \"standing\": %d}\n", steps, scene.Standing(Recipe().size()));
        return 0;
    }
    // JSON by default, so that runs can be compared by tools
    std::vector<char*> args(argv, argv + argc);
    std::string json = "--benchmark_format=json";
    bool hasFormat = false;
    for (int i = 1; i < argc; ++i)
        hasFormat |= std::string(argv[i]).rfind("--benchmark_format", 0) == 0;
    if (!hasFormat) args.push_back(json.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [fighters, line] : Summaries())
        std::fprintf(stderr, "%s\n", line.c_str());
    benchmark::Shutdown();
    return 0;
}
