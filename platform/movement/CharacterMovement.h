#pragma once
// CharacterMovement: the walking body of a fighter. A kinematic capsule (pivot at its feet) that
// moves itself every physics step with its own collide-and-slide on capsule sweeps: it walks
// toward a movement direction whose length (0..1) is the analog speed, accelerates and brakes,
// steps up low ledges, refuses slopes steeper than its limit, sticks to the ground while walking,
// falls under gravity off edges, takes impulses and continuous forces, and turns by a rotation
// mode at a limited rate. A kinematic Rigidbody and a CapsuleCollider on the same object (added
// when missing) let other bodies collide with it on its layer; its own sweeps ignore that body,
// and the body is put at the new pose right after each move (so bodies moving later in the same
// step see it there). Sweeps hit every collider of the collision mask: leave the fighter's own
// ragdoll layer out of it. A body that something else pushed into it is not pushed back out.
// It reads the "Move" action of an optional input action set every frame, and follows the path
// of a NavMeshAgent on the same object when the agent has one.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/physics/PhysicsTypes.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

class CapsuleCollider;
class InputAction;
class InputActionSet;
class NavMeshAgent;
class Rigidbody;
class PhysicsWorld;

/// What the body does every physics step.
enum class MovementMode {
    None,    ///< disabled: it does not move, turn or read input
    Walking, ///< on walkable ground, held to it by the ground constraint
    Falling, ///< in the air under gravity
};

/// How the body turns every physics step.
enum class RotationMode {
    None,               ///< never turns by itself
    OrientToMovement,   ///< faces the horizontal movement direction
    OrientToCameraView, ///< faces the camera's (or the reference yaw's) flattened forward
    OrientToDirection,  ///< faces the direction given by SetFacingDirection
    /// turns by the yaw the animation's root motion hands over (AddRootMotionRotation), at once
    OrientWithRootMotion,
};

class CharacterMovement : public Component {
    PLATFORM_COMPONENT(CharacterMovement)

    /// Metres the capsule keeps from every surface so that sweeps never start in contact.
    static constexpr float SKIN = 0.01f;
    /// Most slide passes per sweep: enough for a corner between two walls and the floor.
    static constexpr int MAX_SLIDE_ITERATIONS = 4;

    /// A body with the default settings; its Rigidbody and capsule are added on Awake.
    CharacterMovement() = default;
    /// Copies the settings; the copy starts at rest with no input set or pending forces.
    CharacterMovement(const CharacterMovement& other);
    /// Nothing to release: the Rigidbody and capsule stay on the object.
    ~CharacterMovement() override;

    // Shape.
    /// Capsule radius in metres (default 0.4).
    float Radius() const { return radius_; }
    /// Sets the radius (at least 0.05); the heights grow to at least twice it.
    void SetRadius(float radius);
    /// Capsule height in metres, feet to head (default 1.8).
    float Height() const { return height_; }
    /// Sets the height (at least twice the radius).
    void SetHeight(float height);
    /// Highest ledge in metres the body steps up while walking (default 0.3).
    float StepOffset() const { return stepOffset_; }
    /// Sets the step offset (negative values become 0).
    void SetStepOffset(float metres) { stepOffset_ = std::max(0.f, metres); }
    /// Steepest walkable ground in degrees from horizontal (default 45).
    float SlopeLimit() const { return slopeLimit_; }
    /// Sets the slope limit (clamped to 0..89).
    void SetSlopeLimit(float degrees) { slopeLimit_ = Mathf::Clamp(degrees, 0.f, 89.f); }
    /// Whether the body, standing just above the flat top of static ground (a box's, a hull's
    /// or an upright cylinder's), takes the ground from that top instead of probing for it every step (default
    /// false). Walking is the same but for rounding, at one sweep a step fewer on flat floors.
    bool GroundFromFlatTops() const { return groundFromTops_; }
    /// Turns taking the ground from flat tops on or off.
    void SetGroundFromFlatTops(bool enabled) {
        groundFromTops_ = enabled;
        groundTop_.valid = false;
    }
    /// Layers the sweeps collide with (default every layer).
    uint32_t CollisionMask() const { return collisionMask_; }
    /// Sets the layers the sweeps collide with.
    void SetCollisionMask(uint32_t mask) { collisionMask_ = mask; }

    // Speeds.
    /// The wanted direction in world space; its length (clamped to 1) is the analog speed.
    Vector3 MovementDirection() const { return movementDirection_; }
    /// Sets the wanted direction; the vertical part is ignored while walking.
    void SetMovementDirection(const Vector3& direction) { movementDirection_ = direction; }
    /// Top walking speed in metres per second at full analog speed (default 4).
    float MaxWalkSpeed() const { return maxWalkSpeed_; }
    /// Sets the walking top speed (negative values become 0).
    void SetMaxWalkSpeed(float speed) { maxWalkSpeed_ = std::max(0.f, speed); }
    /// Top sprinting speed in metres per second (default 7).
    float MaxSprintSpeed() const { return maxSprintSpeed_; }
    /// Sets the sprinting top speed (negative values become 0).
    void SetMaxSprintSpeed(float speed) { maxSprintSpeed_ = std::max(0.f, speed); }
    /// Top speed while crouching (default 2).
    float MaxCrouchSpeed() const { return maxCrouchSpeed_; }
    /// Sets the crouching top speed (negative values become 0).
    void SetMaxCrouchSpeed(float speed) { maxCrouchSpeed_ = std::max(0.f, speed); }
    /// The top speed of the current state (crouching, sprinting or walking).
    float MaxSpeed() const;
    /// Metres per second squared gained toward the wanted velocity (default 20).
    float Acceleration() const { return acceleration_; }
    /// Sets the acceleration (negative values become 0).
    void SetAcceleration(float value) { acceleration_ = std::max(0.f, value); }
    /// Metres per second squared lost when there is no wanted direction (default 25).
    float Deceleration() const { return deceleration_; }
    /// Sets the braking (negative values become 0).
    void SetDeceleration(float value) { deceleration_ = std::max(0.f, value); }
    /// Share of the acceleration available in the air, 0..1 (default 0.3).
    float AirControl() const { return airControl_; }
    /// Sets the air control (clamped to 0..1).
    void SetAirControl(float value) { airControl_ = Mathf::Clamp01(value); }
    /// True while sprinting.
    bool IsSprinting() const { return sprinting_; }
    /// Starts sprinting: the top speed becomes MaxSprintSpeed.
    void Sprint() { sprinting_ = true; }
    /// Stops sprinting.
    void StopSprinting() { sprinting_ = false; }
    /// True while crouching.
    bool IsCrouching() const { return crouching_; }
    /// Crouches: the capsule shrinks to CrouchedHeight and the top speed to MaxCrouchSpeed.
    void Crouch();
    /// Stands up again; false (staying crouched) when a ceiling leaves no room.
    bool UnCrouch();
    /// Capsule height while crouching (default 1.0).
    float CrouchedHeight() const { return crouchedHeight_; }
    /// Sets the crouched height (at least twice the radius); applies at the next Crouch.
    void SetCrouchedHeight(float height) { crouchedHeight_ = std::max(height, 2 * radius_); }

    // Modes and ground.
    /// The current movement mode.
    MovementMode GetMovementMode() const { return mode_; }
    /// Sets the mode; None stops the body at once (velocity zero).
    void SetMovementMode(MovementMode mode);
    /// True while the mode is None.
    bool IsDisabled() const { return mode_ == MovementMode::None; }
    /// True while walking on walkable ground.
    bool IsOnGround() const { return mode_ == MovementMode::Walking; }
    /// Same as IsOnGround (the name the animation parameter uses).
    bool OnGround() const { return IsOnGround(); }
    /// Whether the body was on the ground at the end of the previous physics step.
    bool WasOnGround() const { return wasOnGround_; }
    /// True while falling.
    bool IsFalling() const { return mode_ == MovementMode::Falling; }
    /// Normal of the ground under the body (world up while not on the ground).
    Vector3 GroundNormal() const { return groundNormal_; }
    /// Keeps the body from sticking to or landing on the ground for this many seconds, so an
    /// upward launch can leave it. A shorter pause than the one running is ignored.
    void PauseGroundConstraint(float seconds);
    /// True while a ground constraint pause runs.
    bool IsGroundConstraintPaused() const { return groundPause_ > 0; }

    // Forces.
    /// Multiplier of the physics world's gravity (default 1).
    float GravityScale() const { return gravityScale_; }
    /// Sets the gravity multiplier (0 floats, negative pulls up).
    void SetGravityScale(float scale) { gravityScale_ = scale; }
    /// Kilograms; scales Force and Impulse (default 1).
    float Mass() const { return mass_; }
    /// Sets the mass; values ≤ 0 are logged and ignored.
    void SetMass(float mass);
    /// The gravity acceleration the body falls with (m/s²).
    Vector3 GravityVector() const;
    /// Adds a force: Force and Acceleration act over the next physics step only (call it every
    /// step for a continuous force); Impulse and VelocityChange change the velocity at once.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Launches the body ("pushed by a hit"): adds the velocity, or replaces the horizontal or
    /// vertical part when asked. An upward part leaves the ground only while the ground
    /// constraint is paused.
    void LaunchCharacter(const Vector3& velocity, bool overrideHorizontal = false,
                         bool overrideVertical = false);

    // State.
    /// Velocity in metres per second, as moved in the last physics step.
    Vector3 Velocity() const { return velocity_; }
    /// Sets the velocity.
    void SetVelocity(const Vector3& velocity) { velocity_ = velocity; }
    /// Horizontal speed in metres per second.
    float Speed() const;
    /// The body's world position (its feet).
    Vector3 Position() const;
    /// Teleports the body (no sweep); it falls or walks from there on the next step.
    void SetPosition(const Vector3& position);
    /// Sweeps and rays the body has run against the world since it was created.
    int64_t SweepCount() const { return sweepCount_; }
    /// The body's up direction (world up).
    Vector3 Up() const { return Axis::up; }
    /// The direction the body faces (its transform's forward).
    Vector3 Forward() const;

    // Rotation.
    /// The current rotation mode.
    RotationMode GetRotationMode() const { return rotationMode_; }
    /// Sets how the body turns.
    void SetRotationMode(RotationMode mode) { rotationMode_ = mode; }
    /// Degrees per second the body turns at most (default 540).
    float RotationRate() const { return rotationRate_; }
    /// Sets the turn rate (negative values become 0).
    void SetRotationRate(float degreesPerSecond) { rotationRate_ = std::max(0.f, degreesPerSecond); }
    /// The direction OrientToDirection faces (flattened; zero keeps the current facing).
    Vector3 FacingDirection() const { return facingDirection_; }
    /// Sets the direction OrientToDirection faces.
    void SetFacingDirection(const Vector3& direction) { facingDirection_ = direction; }
    /// Hands over a turn of the animation's root since the last step; the body takes its yaw
    /// (about its up axis) in the next step when rotating with root motion, and drops it else.
    void AddRootMotionRotation(const Quaternion& delta);
    /// The root-motion turn handed over and not yet taken, in degrees of yaw.
    float PendingRootMotionYaw() const { return rootMotionYaw_; }
    /// Turns toward a horizontal direction by at most RotationRate × seconds.
    void RotateTowards(const Vector3& direction, float seconds);

    // Input.
    /// The set whose "Move" action drives the body, or null (AI bodies).
    const std::shared_ptr<InputActionSet>& GetInputActionSet() const { return inputSet_; }
    /// Binds a set (null clears it: the body then keeps whatever direction is written to it).
    /// The set's actions change only while it is added to the input system.
    void SetInputActionSet(std::shared_ptr<InputActionSet> set);
    /// The bound set's "Move" action, or null.
    InputAction* MovementInputAction() const { return moveAction_; }
    /// Enables the movement input action, if there is one.
    void EnableInputAction();
    /// The camera whose flattened forward is "forward" for input, or null.
    Transform* CameraTransform() const;
    /// Sets the camera input is turned by (null: none); kept as a handle, so a destroyed camera reads as
    /// none.
    void SetCameraTransform(Transform* camera);
    /// Whether input without a camera is turned by the reference yaw (default false).
    bool CameraRelativeInput() const { return cameraRelative_; }
    /// Turns input by the reference yaw when there is no camera, or not.
    void SetCameraRelativeInput(bool relative) { cameraRelative_ = relative; }
    /// Degrees about world up that turn input when there is no camera (default 0).
    float InputReferenceYaw() const { return referenceYaw_; }
    /// Sets the yaw input is turned by without a camera.
    void SetInputReferenceYaw(float degrees) { referenceYaw_ = degrees; }

    // Navigation.
    /// The NavMeshAgent on the same object, or null.
    NavMeshAgent* Agent() const;
    /// True while the agent has a path that the body follows.
    bool IsPathFollowing() const;
    /// Sends the body along a navigation path to a point (ignored within the stopping distance
    /// or off the mesh).
    virtual void MoveToLocation(const Vector3& location);
    /// Clears any path and zeroes the movement direction.
    virtual void StopMovement();

    /// Turns the input (and path) into a movement direction; runs every frame.
    virtual void HandleInput();
    /// Turns the body by the rotation mode; runs every physics step with its seconds.
    virtual void UpdateRotation(float seconds);

    /// Finds or adds the kinematic Rigidbody and the CapsuleCollider and sizes the capsule.
    void Awake() override;
    /// Reads input (HandleInput) once per frame.
    void Update() override;
    /// Moves the body by one physics step.
    void FixedUpdate() override;

protected:
    /// Runs one physics step of movement (FixedUpdate calls it with the fixed step).
    void Simulate(float dt);

private:
    struct Hit {
        bool hit = false;
        float distance = 0;
        Vector3 normal{0};      // the surface's normal (a ledge's top for a slanted edge contact)
        Vector3 sweepNormal{0}; // the normal the sweep reported
        Vector3 point{0};
        ColliderId collider;    // what the sweep hit
        bool onBody = false;    // whether that collider belongs to a body (else it is static)
    };
    /// The flat top face of the static collider the body last found as its ground, in world
    /// space: while the body stands within it, just above it, the ground probe would meet it.
    struct GroundTop {
        bool valid = false;
        const PhysicsWorld* world = nullptr;
        ColliderId collider;
        Vector3 colliderPosition{0};
        Quaternion colliderRotation{1, 0, 0, 0};
        ColliderShape shape;          // the collider's geometry when the top was worked out
        float surface = 0;            // height the probe found the surface at (margins included)
        Vector3 normal{0};            // the normal the probe reported there
        std::vector<Vector3> corners; // the face's corners, counter-clockwise seen from above
        std::vector<float> edgeInsets; // per edge, from a corner to the next: EdgeInsets of the corners
    };
    /// The world and query filter of the step being simulated, looked up once per step.
    struct StepQueries {
        PhysicsWorld* world = nullptr;
        QueryFilter filter;
    };
    struct Contacts {
        Vector3 normals[MAX_SLIDE_ITERATIONS];
        int count = 0;
    };
    Hit Cast(const Vector3& position, const Vector3& direction, float distance) const;
    Hit FindGround(const Vector3& position, float probe) const;
    bool IsWalkable(const Vector3& normal) const;
    bool GroundFromTop(const Vector3& position, float probe, Hit* ground) const;
    void LearnGroundTop(const Vector3& position, const Hit& ground) const;
    Vector3 SnapToGround(const Vector3& position, const Hit& ground) const;
    Vector3 Slide(const Vector3& start, const Vector3& displacement, bool walking, Vector3* velocity,
                  Contacts* contacts) const;
    Vector3 MoveWalking(const Vector3& start, const Vector3& displacement, Vector3* velocity,
                        Contacts* contacts) const;
    void KeepContacts(const Vector3& position);
    /// Moves a capsule that overlaps the level out of it (at the first step, and after the body
    /// was put somewhere by hand), taking away the velocity into what it was pushed out of.
    Vector3 PushOut(const Vector3& position);
    void UpdateVelocity(float dt);
    /// The gravity the body falls with in a world (null: the default gravity).
    Vector3 GravityIn(const PhysicsWorld* world) const;
    void ApplyShape();
    float CurrentHeight() const { return crouching_ ? crouchedHeight_ : height_; }
    PhysicsWorld* World() const;
    BodyId BodyToIgnore() const;
    /// The world and filter of the running step, or freshly looked up outside a step.
    StepQueries Queries() const;
    /// Whether an agent (or null) has a path that the body follows.
    static bool Follows(const NavMeshAgent* agent);

    float radius_ = 0.4f;
    float height_ = 1.8f;
    float crouchedHeight_ = 1.0f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.f;
    uint32_t collisionMask_ = ALL_LAYERS;
    Vector3 movementDirection_{0};
    float maxWalkSpeed_ = 4.f;
    float maxSprintSpeed_ = 7.f;
    float maxCrouchSpeed_ = 2.f;
    float acceleration_ = 20.f;
    float deceleration_ = 25.f;
    float airControl_ = 0.3f;
    bool sprinting_ = false;
    bool crouching_ = false;
    MovementMode mode_ = MovementMode::Falling;
    bool wasOnGround_ = false;
    Vector3 groundNormal_{Axis::up};
    float groundPause_ = 0;
    float gravityScale_ = 1.f;
    float mass_ = 1.f;
    Vector3 pendingAcceleration_{0}; // forces of the next step, per unit mass
    Vector3 pendingVelocity_{0};     // impulses not yet applied
    Vector3 velocity_{0};
    Contacts contacts_; // surfaces the last step's slide met
    float rootMotionYaw_ = 0.f; // degrees handed over by the animation since the last step
    bool placed_ = false;      // a step has put the body somewhere
    Vector3 placedAt_{0};      // where the last step left it
    RotationMode rotationMode_ = RotationMode::OrientToMovement;
    float rotationRate_ = 540.f;
    Vector3 facingDirection_{0};
    std::shared_ptr<InputActionSet> inputSet_;
    InputAction* moveAction_ = nullptr;
    Handle<Transform> camera_;
    bool cameraRelative_ = false;
    float referenceYaw_ = 0;
    Handle<Rigidbody> body_;
    Handle<CapsuleCollider> capsule_;
    StepQueries step_;          // set while Simulate runs
    mutable Handle<NavMeshAgent> agent_;      // the agent the last lookup found
    mutable bool foundAgent_ = false;         // whether it found one
    mutable uint64_t agentsMadeAtLookup_ = 0; // NavMeshAgent::CreatedCount() at that lookup
    bool groundFromTops_ = false;
    mutable GroundTop groundTop_;
    mutable int64_t sweepCount_ = 0;
};

} // namespace platform
