#pragma once
// PhysicsSystem: the world system that runs physics for the scene graph. Every fixed step it
//   1. builds what components asked for and applies transforms that game code moved,
//   2. runs the pre-step listeners (ragdoll drives, pins),
//   3. steps the PhysicsWorld,
//   4. writes the bodies' poses back to their transforms (parents before children),
//   5. sends OnTriggerEnter/Stay/Exit and OnCollisionEnter/Stay/Exit to the running components
//      of the objects involved (the collider's object, and its body's object when that differs).
// A collider or body that is disabled or destroyed ends its pairs without exit notifications.

#include "platform/engine/World.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class btTransform;

namespace platform {

class Collider;
class Joint;
class Rigidbody;

class PhysicsSystem : public WorldSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    /// The system of the current world, created on first use; null without a world.
    static PhysicsSystem* Current();

    void FixedStep(float dt) override;
    void OnObjectDestroyed(Object& object) override;

    /// The simulation itself, for modules that need more than components offer.
    PhysicsWorld& GetWorld() { return world_; }
    /// Builds pending bodies, colliders and joints and applies moved transforms now.
    void SyncTransforms();
    /// Builds pending colliders and joints (queries call this so new objects are found).
    void Flush();

    /// Adds a function run every step just before the simulation; returns an id for removal.
    int AddPreStepListener(std::function<void(float)> listener);
    /// Removes a pre-step listener; unknown ids are ignored.
    void RemovePreStepListener(int id);

    /// Whether queries that say UseGlobal report triggers (default true).
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    /// The component behind a physics handle, or null.
    Collider* ColliderOf(ColliderId id);
    Rigidbody* RigidbodyOf(BodyId id);

    // Called by the components.
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Joint& joint);
    void Unregister(Joint& joint);
    /// A body appeared or left under this object: its colliders and joints are looked at again.
    void MarkHierarchyChanged(GameObject& root);
    void MarkDirty(Collider& collider);
    void MarkDirty(Joint& joint);

private:
    /// A running body, the transform it moves and what physics last left in that transform: while
    /// the local pose and the parent's world pose are bit for bit as noted, the world pose is
    /// still the one written (Rigidbody::writtenPosition_/Rotation_), and nothing needs reading.
    /// The world pose a write leaves is worked out only when something asks for it (a read that
    /// finds the transform moved, or a teleport about to overwrite it): until then it is what
    /// the noted local pose gives under the parent's pose at the write.
    struct BodyEntry {
        Rigidbody* body = nullptr;
        Transform* transform = nullptr;
        int parent = -1;         // index in parents_, -1 for an object at the root of its scene
        int depth = 0;           // transforms above this one
        uint64_t parentPose = 0; // parents_[parent].pose when the pose below was noted
        bool noted = false;      // localPosition/localRotation hold the pose last written or read
        bool writePending = false; // the written pose is still to be worked out (see above)
        Vector3 localPosition{0};
        Quaternion localRotation{1, 0, 0, 0};
    };
    /// One body's pose on its way from its record to its transform (WriteTransforms).
    struct WritePose {
        const btTransform* bullet = nullptr; // null: the body is gone
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
    };
    /// A transform with bodies right below it, as last looked at.
    struct ParentEntry {
        const Transform* transform = nullptr;
        Matrix4x4 matrix{0.f};            // LocalToWorldMatrix()
        Quaternion rotation{0, 0, 0, 0};  // Rotation()
        Vector3 scale{0};                 // LossyScale()
        uint64_t pose = 0;                // bumped whenever any of them changes
        Matrix4x4 writeMatrix{0.f};       // the pose the last write went by
        Quaternion writeRotation{0, 0, 0, 0};
    };
    /// A running collider and the transforms its pose comes from. Below a parent that bodies
    /// share (a ragdoll's), the scale it was last found to have is noted as for bodies.
    struct ColliderEntry {
        Collider* collider = nullptr;
        Transform* transform = nullptr;
        const Transform* parent = nullptr;
        int parentEntry = -1;    // index in parents_ when the parent is there
        uint64_t parentPose = 0; // parents_[parentEntry].pose when the scale was noted
        bool scaleNoted = false; // the world scale matched Collider::lastScale_ with these
        Vector3 localScale{0};
        Vector3 lastScale{0};
        // the body the collider is attached to and whether the collider sits on that body's
        // own object, as read from the collider at its last build while no object has been
        // destroyed since (a component never changes objects)
        Rigidbody* attached = nullptr;
        uint64_t attachedDestroyedSeen = 0;
        uint32_t attachedBuildSeen = ~0u;
        bool onAttachedObject = false;
    };

    /// Spare lists and records for the notifications, one per depth of nested delivery.
    struct Delivery {
        std::vector<Handle<Component>> receivers;
        Collision collision;
    };

    void BuildCollider(Collider& collider);
    void BuildJoint(Joint& joint);
    /// Looks at the transforms' parents again after bodies or colliders came or went, or any
    /// object changed parents; every body's noted pose is dropped.
    void RefreshEntries();
    /// Notes a parent's world pose, bumping its pose count when it differs from the last one.
    void NoteParentPose(ParentEntry& parent);
    /// Works out the world pose a write left in a body's transform, if it is still pending.
    void SettleWrite(BodyEntry& entry);
    /// SettleWrite for the body in a physics slot, before something teleports it.
    void SettleWriteOfSlot(uint32_t slot);
    void ReadTransforms();
    void WriteTransforms();
    void SendTriggerEvents();
    void SendCollisionEvents();
    /// The spare delivery of the next depth, for one notification's calls (EndDelivery after).
    Delivery& BeginDelivery();
    void EndDelivery() { --deliveryDepth_; }

    PhysicsWorld world_;
    std::vector<BodyEntry> bodies_;   // in registration order
    std::vector<ParentEntry> parents_;
    std::vector<int> writeOrder_;     // indices in bodies_ by depth, then registration order
    std::vector<WritePose> writePoses_; // WriteTransforms' scratch, by writeOrder_
    std::vector<int> entryOfSlot_;    // index in bodies_ by physics body slot, as of the last refresh
    uint64_t bodiesDestroyedSeen_ = 0; // PhysicsState::bodiesDestroyed at the last write
    // GameObject::LabelVersion and PhysicsState::labelEdits when the colliders' layers and tags
    // were last made the same as their objects'
    uint64_t labelsSeen_ = 0;
    uint64_t labelEditsSeen_ = ~uint64_t{0};
    bool entriesStale_ = true;        // bodies or colliders came or went since the last refresh
    uint64_t entriesVersion_ = 0;     // GameObject::HierarchyVersion() at the last refresh
    std::vector<ColliderEntry> colliders_;
    std::vector<Joint*> joints_;
    std::map<int, std::function<void(float)>> preStep_;
    std::vector<int> preStepIds_;                 // the listeners' ids, walked by each step
    std::vector<std::unique_ptr<Delivery>> deliveries_;
    size_t deliveryDepth_ = 0;
    int nextListenerId_ = 1;
    bool anyDirty_ = false;
    bool queriesHitTriggers_ = true;
};

} // namespace platform
