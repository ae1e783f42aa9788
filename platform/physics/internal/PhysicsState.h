#pragma once
// The Bullet side of a PhysicsWorld: the dynamics world, the records behind every handle and the
// helpers that keep Bullet's objects in step with the records. Internal to platform/physics.
//
// Layout in Bullet:
// - a body is one btRigidBody whose shape is a btCompoundShape holding its solid colliders;
// - a static collider, and every trigger collider, is a btCollisionObject of its own (triggers
//   on a body follow the body before and after each step);
// - every Bullet object and shape carries this state in its user pointer and the slot of its
//   record in its user index, which is how callbacks find colliders.

#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/internal/ContactAlgorithms.h"
#include "platform/physics/internal/ContactTracker.h"
#include "platform/physics/internal/LayerTrees.h"
#include "platform/physics/internal/SlotArray.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::detail {

/// What the user index 2 of a Bullet collision object says it is.
enum ObjectKind : int { KIND_BODY = 1, KIND_COLLIDER = 2 };

/// Contacts closer than this count as touching for notifications (metres).
inline constexpr float CONTACT_OFFSET = 0.01f;
/// A limited joint axis farther than this (radians) from both ends, plus its possible travel in
/// the step, is left unsolved for that step.
inline constexpr float LIMIT_GATE_MARGIN = 0.1f;

struct ColliderRecord {
    uint64_t serial = 0; // creation order, for stable query and notification order
    ColliderShape shapeDesc;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;      // own object: static or trigger colliders
    int32_t body = -1;                              // owner body slot, -1 for static
    btTransform local = btTransform::getIdentity(); // relative to the body, or world when static
    PhysicsMaterial material;
    bool trigger = false;
    bool enabled = true;
    bool attached = false; // present in Bullet (compound child or object in the world)
    int layer = 0;
    std::string tag;
    void* userPointer = nullptr;
    std::vector<uint32_t> ignored; // slots of colliders this one never touches, in slot order
    // the same slots as bits from ignoredBase on (empty when they lie too far apart): the pair
    // filters ask for every candidate pair, and a ragdoll's limbs ignore each other
    uint32_t ignoredBase = 0;
    std::vector<uint64_t> ignoredBits;
};

struct BodyRecord {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<uint32_t> colliders; // slots, in creation order (solid and trigger)
    std::vector<uint32_t> joints;    // slots of joints that name this body
    float mass = 1.f;
    float massScale = 1.f;
    float linearDrag = 0.f;
    float angularDrag = 0.05f;
    bool kinematic = false;
    bool useGravity = true;
    bool allowSleep = true;
    bool freezeRotation[3] = {false, false, false};
    bool freezePosition[3] = {false, false, false};
    CollisionDetection detection = CollisionDetection::Discrete;
    float ccdMotionThreshold = 0.f;
    float ccdSweptSphereRadius = 0.f;
    float sweepThreshold = 0.f; // motion in a step past which the body is swept (0: never)
    float sweepRadius = 0.f;    // radius of the sphere swept along its centre's path
    void* userPointer = nullptr;
    bool hasTargetPosition = false;
    bool hasTargetRotation = false;
    btVector3 targetPosition{0, 0, 0};
    btQuaternion targetRotation = btQuaternion::getIdentity();
    btTransform stepStartPose = btTransform::getIdentity(); // pose at the start of the last step
    btVector3 stepStartVelocity{0, 0, 0};                   // velocities before the last step's solve
    btVector3 stepStartAngularVelocity{0, 0, 0};
    uint32_t layerBits = 0;   // layers of the enabled solid colliders
    uint32_t collideMask = 0; // layers they collide with
    int ownObjects = 0;       // attached colliders that are Bullet objects of their own (triggers)
};

struct JointRecord {
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    JointSettings settings;
    int32_t bodySlot = -1;
    int32_t connectedSlot = -1; // -1: the world
    RotateOrder order = RO_XYZ;
    bool broken = false;
    bool inWorld = false;
    // limited angular axes: the range (radians) and whether the constraint solves it this step
    bool gated[3] = {false, false, false};
    float limitLow[3] = {0, 0, 0}, limitHigh[3] = {0, 0, 0};
    bool limitOn[3] = {true, true, true};
};

/// Filtering facts about one Bullet collision object.
struct ObjectInfo {
    int32_t body = -1;     // owning body slot
    int32_t collider = -1; // collider slot when the object holds exactly one collider
    bool dynamic = false;  // belongs to a non-kinematic body
    bool trigger = false;
    uint32_t layers = 0;
    uint32_t collides = 0;
};

/// What the broadphase filter asks of one collision object, kept between steps: the pair
/// filter runs for every pair of overlapping bounds every step (hundreds per fighter, most of
/// them a ragdoll's own limbs), and reading the records behind both objects each time costs
/// more than the answer. Worked out from the records on first use after any change that can
/// alter filtering (PhysicsState::FiltersChanged).
struct alignas(64) FilterFacts { // one cache line each
    uint32_t epoch = 0; // PhysicsState::filterEpoch when worked out; 0: never
    int32_t body = -1;
    int32_t collider = -1;
    uint32_t layers = 0;
    uint32_t collides = 0;
    // the collider's ignore list as bits from ignoredBase (see ColliderRecord): one word kept
    // here, more read from the record; a list with no bit form is searched in the record
    uint32_t ignoredBase = 0;
    uint16_t ignoredWords = 0;
    bool ignoresSearched = false;
    bool dynamic = false;
    bool trigger = false;
    bool isBody = false; // the object is a body's own (not a trigger's or a static collider's)
    // the bodies it never collides with (joined by a joint that does not collide), as slots,
    // from the list Bullet keeps on the object; a longer list is asked of the object
    bool linksListed = true;
    uint8_t linkCount = 0;
    static constexpr int MAX_LINKS = 4;
    std::array<int32_t, MAX_LINKS> links{};
    uint64_t ignoredWord = 0;                 // when ignoredWords is 1
    const uint64_t* ignoredBits = nullptr;    // when it is more

    /// Whether the collider in that slot is on the ignore list when the list has a bit form.
    bool IgnoresBit(uint32_t slot) const {
        const uint32_t bit = slot - ignoredBase; // slots below the base wrap round
        if (bit / 64 >= ignoredWords) return false;
        const uint64_t word = ignoredWords == 1 ? ignoredWord : ignoredBits[bit / 64];
        return ((word >> (bit % 64)) & 1u) != 0;
    }
    /// btCollisionObject::checkCollideWith of the object behind these facts, for another of
    /// this world's objects.
    bool CollidesWith(const btCollisionObject& self, const btCollisionObject& other, const FilterFacts& theirs) const {
        if (!linksListed) return self.checkCollideWith(&other);
        if (!theirs.isBody) return true; // joints join bodies only
        for (int i = 0; i < linkCount; ++i)
            if (links[static_cast<size_t>(i)] == theirs.body) return false;
        return true;
    }
};
static_assert(sizeof(FilterFacts) == 64);

class PhysicsState {
public:
    explicit PhysicsState(const PhysicsWorldSettings& settings);
    ~PhysicsState();
    PhysicsState(const PhysicsState&) = delete;
    PhysicsState& operator=(const PhysicsState&) = delete;

    // Stepping.
    void Step(float dt);
    void SetGravity(const Vector3& gravity);

    // Records.
    BodyRecord* GetBody(BodyId id) const { return bodies.Get(id.index, id.generation); }
    ColliderRecord* GetCollider(ColliderId id) const { return colliders.Get(id.index, id.generation); }
    JointRecord* GetJoint(JointId id) const { return joints.Get(id.index, id.generation); }
    BodyId BodyIdOf(int32_t slot) const {
        if (slot < 0) return {};
        return {static_cast<uint32_t>(slot), bodies.GenerationOf(static_cast<uint32_t>(slot))};
    }
    ColliderId ColliderIdOf(uint32_t slot) const { return {slot, colliders.GenerationOf(slot)}; }
    JointId JointIdOf(uint32_t slot) const { return {slot, joints.GenerationOf(slot)}; }

    BodyId CreateBody(const BodySettings& settings);
    void DestroyBody(BodyId id);
    ColliderId CreateCollider(int32_t bodySlot, const ColliderSettings& settings);
    void DestroyCollider(ColliderId id);
    JointId CreateJoint(const JointSettings& settings);
    void DestroyJoint(JointId id);

    // Keeping Bullet in step with the records.
    /// Puts a collider into Bullet (compound child or own object) if it is enabled.
    void AttachCollider(uint32_t slot);
    /// Takes a collider out of Bullet. Its pairs end without notifications, unless it is only
    /// being rebuilt (keepPairs), in which case pairs that still touch carry on as staying.
    void DetachCollider(uint32_t slot, bool keepPairs = false);
    /// Recomputes a body's mass properties, filter bits and continuous-detection radius.
    void RefreshBody(uint32_t slot);
    /// Gives the body its single centred collider's own shape (Bullet sweeps only convex bodies
    /// for continuous detection, and it is cheaper), else the compound of all solid colliders.
    void UpdateBodyShape(BodyRecord& record);
    /// Applies kinematic/dynamic, mass, gravity and sleeping settings to the Bullet body.
    void ApplyMotionType(BodyRecord& record);
    /// Moves the trigger objects of a body to the body's pose.
    void SyncTriggers(const BodyRecord& record);
    /// Drops Bullet's cached contacts of an object so that filters are asked again.
    void CleanPairs(btCollisionObject* object);
    /// Drops the cached contacts between two objects.
    void CleanPairsBetween(btCollisionObject* a, btCollisionObject* b);
    /// Asks the broadphase again whether two objects pair up (after their filter changed): the
    /// pair leaves the pair cache when the filter now refuses it, and comes back when their
    /// bounds overlap and the filter now allows it.
    void RefilterPair(btCollisionObject* a, btCollisionObject* b);
    /// RefilterPair for an object and everything whose bounds overlap it.
    void RefilterObject(btCollisionObject* object);
    /// Puts a joint's constraint into the world (or takes it out) with its collision flag.
    void AddConstraint(JointRecord& joint);
    void RemoveConstraint(JointRecord& joint);
    /// Reads a joint's limited axes from its settings after its limits were (re)applied.
    void RefreshJointLimits(JointRecord& joint);
    /// Brings broadphase bounds up to date before a query that looks at the given layers.
    void EnsureBounds(uint32_t layerMask = ALL_LAYERS);
    /// Every object's bounds need refreshing before the next query (after a step, or objects
    /// coming and going).
    void MarkAllBoundsDirty();
    /// A body (and the triggers riding on it) moved; only its bounds need refreshing.
    void MarkBodyMoved(uint32_t slot);
    /// A collider's own object moved; only its bounds need refreshing.
    void MarkColliderMoved(uint32_t slot);

    // Filtering, read by the Bullet callbacks.
    ObjectInfo Describe(const btCollisionObject& object) const;
    bool ObjectsMayTouch(const btCollisionObject& a, const btCollisionObject& b) const;
    bool CollidersMayTouch(uint32_t a, uint32_t b) const;
    /// True for the own object of a trigger collider.
    bool IsTriggerObject(const btCollisionObject& object) const;
    bool IsIgnored(uint32_t a, uint32_t b) const;
    /// Describe's layers and the ignore list for the broadphase filter, kept (see FilterFacts).
    /// The reference holds until the next call: a call may have to grow the kept tables.
    const FilterFacts& FactsOf(const btCollisionObject& object) const;
    /// FactsOf when the kept facts are stale or missing.
    const FilterFacts& WorkOutFacts(const btCollisionObject& object) const;
    /// Does the object behind these facts ignore the collider in that slot?
    bool Ignores(const FilterFacts& facts, uint32_t collider) const;
    /// Anything that can change Describe or an ignore list calls this: kept facts go stale.
    void FiltersChanged() { ++filterEpoch; }
    /// Adds or removes a collider slot in a collider's ignore list.
    static void SetIgnored(ColliderRecord& collider, uint32_t other, bool ignore);
    /// The collider slot of a contact on an object (a compound child index or the object's own).
    int32_t ColliderAtContact(const btCollisionObject& object, int childIndex) const;
    /// The collider slot behind one of our shapes, or -1 for shapes we did not make.
    int32_t ColliderOfShape(const btCollisionShape* shape) const;

    void SetLayerCollision(int a, int b, bool collide);
    /// Drops every cached contact so that a changed filter applies at once.
    void CleanAllPairs();

    PhysicsWorldSettings settings;
    std::array<uint32_t, 32> layerMatrix{};
    std::function<void(float)> preStep;
    /// Told a body's slot just before PhysicsBody moves the body by hand (SetPosition,
    /// SetRotation), so that whoever mirrors bodies elsewhere can settle what it noted first.
    std::function<void(uint32_t)> beforeTeleport;
    uint64_t bodiesDestroyed = 0; // bodies destroyed so far
    uint64_t labelEdits = 0;      // layers and tags of colliders set so far
    int64_t stepCount = 0;
    int64_t nonFiniteBodies = 0; // bodies put back after coming out of a step non-finite
    int triggerObjects = 0;      // trigger colliders in Bullet (each an object of its own)
    uint64_t nextSerial = 1;
    uint32_t staleLayers = ALL_LAYERS; // layers whose objects all need their bounds refreshed
    std::vector<uint32_t> movedBodies;    // slots moved since the last refresh (when not all dirty)
    std::vector<uint32_t> movedColliders; // slots of own objects moved since the last refresh
    std::vector<btCollisionObject*> boundsScratch;
    std::vector<btCollisionObject*> refilterScratch; // RefilterObject's candidates
    uint32_t filterEpoch = 1;
    mutable std::vector<FilterFacts> bodyFacts;     // by body slot
    mutable std::vector<FilterFacts> colliderFacts; // by collider slot (own objects)
    /// Per-layer trees that the queries walk (see LayerTrees).
    LayerTrees queryTrees;
    /// Queries walk the per-layer trees (true) or Bullet's broadphase (false: the plain path,
    /// kept to check the trees against).
    bool useLayerTrees = true;
    bool stepping = false;
    bool destroying = false; // the world is being torn down

    SlotArray<BodyRecord> bodies;
    SlotArray<ColliderRecord> colliders;
    SlotArray<JointRecord> joints;

    std::vector<TriggerEvent> triggerEvents;
    std::vector<CollisionEvent> collisionEvents;
    std::vector<JointId> brokenJoints;
    ContactTracker tracker;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    ContactAlgorithms contactAlgorithms; // registered on the dispatcher, so it outlives it
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> overlapFilter;

private:
    void BeforeTick(float dt);
    static void PreTickCallback(btDynamicsWorld* world, btScalar timeStep);
    void ApplyKinematicTargets();
    void GateJointLimits(float dt);
    /// Caps a body's velocity and the speed its pending forces would add within the step.
    void LimitSpeed(btRigidBody& body, float dt);
    /// After the step: a body with a non-finite pose or velocity goes back to the step's start
    /// at rest (logged), and none moves faster than the top speed.
    void GuardBody(uint32_t slot, BodyRecord& record);
    /// Continuous detection after the step: a fast body stops at the first surface on its path.
    void ClampContinuousBody(BodyRecord& record);
    void CollectBrokenJoints();
};

// Asked for every broadphase pair and every candidate of a query: defined here to be inlined.

inline ObjectInfo PhysicsState::Describe(const btCollisionObject& object) const {
    ObjectInfo info;
    uint32_t slot = static_cast<uint32_t>(object.getUserIndex());
    if (object.getUserIndex2() == KIND_BODY) {
        const BodyRecord* body = bodies.At(slot);
        if (!body) return info;
        info.body = static_cast<int32_t>(slot);
        if (!object.getCollisionShape()->isCompound())
            info.collider = ColliderOfShape(object.getCollisionShape());
        info.dynamic = !body->kinematic;
        info.layers = body->layerBits;
        info.collides = body->collideMask;
    } else if (object.getUserIndex2() == KIND_COLLIDER) {
        const ColliderRecord* c = colliders.At(slot);
        if (!c) return info;
        info.collider = static_cast<int32_t>(slot);
        info.body = c->body;
        info.dynamic = c->body >= 0 && !bodies.At(static_cast<uint32_t>(c->body))->kinematic;
        info.trigger = c->trigger;
        info.layers = 1u << c->layer;
        info.collides = layerMatrix[static_cast<size_t>(c->layer)];
    }
    return info;
}

inline int32_t PhysicsState::ColliderOfShape(const btCollisionShape* shape) const {
    if (!shape || shape->getUserPointer() != this || shape->getUserIndex() < 0) return -1;
    return shape->getUserIndex();
}

inline bool PhysicsState::IsIgnored(uint32_t a, uint32_t b) const {
    const ColliderRecord* ca = colliders.At(a);
    if (!ca || ca->ignored.empty()) return false;
    if (ca->ignoredBits.empty()) return std::binary_search(ca->ignored.begin(), ca->ignored.end(), b);
    const uint32_t bit = b - ca->ignoredBase; // slots below the base wrap round to large values
    return bit / 64 < ca->ignoredBits.size() && ((ca->ignoredBits[bit / 64] >> (bit % 64)) & 1u) != 0;
}

inline const FilterFacts& PhysicsState::FactsOf(const btCollisionObject& object) const {
    const int kind = object.getUserIndex2();
    const auto slot = static_cast<size_t>(static_cast<uint32_t>(object.getUserIndex()));
    const std::vector<FilterFacts>& table = kind == KIND_BODY ? bodyFacts : colliderFacts;
    if ((kind == KIND_BODY || kind == KIND_COLLIDER) && slot < table.size() && table[slot].epoch == filterEpoch)
        return table[slot];
    return WorkOutFacts(object);
}

inline bool PhysicsState::Ignores(const FilterFacts& facts, uint32_t collider) const {
    return facts.ignoresSearched ? IsIgnored(static_cast<uint32_t>(facts.collider), collider)
                                 : facts.IgnoresBit(collider);
}

inline int32_t PhysicsState::ColliderAtContact(const btCollisionObject& object, int childIndex) const {
    if (object.getUserPointer() != this) return -1;
    if (object.getUserIndex2() == KIND_COLLIDER) return object.getUserIndex();
    if (object.getUserIndex2() != KIND_BODY) return -1;
    if (!object.getCollisionShape()->isCompound()) return ColliderOfShape(object.getCollisionShape());
    const auto* compound = static_cast<const btCompoundShape*>(object.getCollisionShape());
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return -1;
    return ColliderOfShape(compound->getChildShape(childIndex));
}

} // namespace platform::detail
