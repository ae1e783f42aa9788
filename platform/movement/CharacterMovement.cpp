#include "platform/movement/CharacterMovement.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/InputAction.h"
#include "platform/input/InputActionSet.h"
#include "platform/movement/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {

/// Length of the part of v that lies in the horizontal plane.
float HorizontalLength(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// The flat top of static ground stands in for the ground probe only while the body is this far
// inside its edges and at most this high above it (it hovers one skin above it while walking).
constexpr float GROUND_TOP_INSET = 0.05f;
constexpr float GROUND_TOP_GAP = 0.03f;
// A face counts as flat when its corners lie this close to one height, and a normal as straight
// up when its up part is at least this.
constexpr float FLAT_TOLERANCE = 1e-4f;
constexpr float FLAT_NORMAL = 0.999999f;

/// Twice the signed area of the turn a, b, c on the ground plane (positive counter-clockwise in x, z).
float Turn(const Vector3& a, const Vector3& b, const Vector3& c) {
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

/// The convex outline of points on the ground plane, counter-clockwise in x, z (monotone chain).
std::vector<Vector3> Outline(std::vector<Vector3> points) {
    std::sort(points.begin(), points.end(),
              [](const Vector3& a, const Vector3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    if (points.size() < 3) return {};
    std::vector<Vector3> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    if (hull.size() < 3) return {};
    return hull;
}

/// Per edge of an outline (from each corner to the next), the turn a point `inset` inside the
/// edge makes with it: `inset` times the edge's length.
std::vector<float> EdgeInsets(const std::vector<Vector3>& outline, float inset) {
    std::vector<float> insets(outline.size());
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vector3& a = outline[i];
        const Vector3& b = outline[(i + 1) % outline.size()];
        float edge = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z));
        insets[i] = inset * edge;
    }
    return insets;
}

/// Whether a point lies inside a counter-clockwise outline by at least the inset that
/// EdgeInsets gave for each edge.
bool InsideOutline(const std::vector<Vector3>& outline, const std::vector<float>& insets, const Vector3& p) {
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vector3& b = i + 1 < outline.size() ? outline[i + 1] : outline[0];
        if (Turn(outline[i], b, p) < insets[i]) return false;
    }
    return true;
}

} // namespace

CharacterMovement::CharacterMovement(const CharacterMovement& other)
    : Component(other), radius_(other.radius_), height_(other.height_),
      crouchedHeight_(other.crouchedHeight_), stepOffset_(other.stepOffset_), slopeLimit_(other.slopeLimit_),
      collisionMask_(other.collisionMask_), maxWalkSpeed_(other.maxWalkSpeed_),
      maxSprintSpeed_(other.maxSprintSpeed_), maxCrouchSpeed_(other.maxCrouchSpeed_),
      acceleration_(other.acceleration_), deceleration_(other.deceleration_), airControl_(other.airControl_),
      gravityScale_(other.gravityScale_), mass_(other.mass_), rotationMode_(other.rotationMode_),
      rotationRate_(other.rotationRate_), cameraRelative_(other.cameraRelative_),
      referenceYaw_(other.referenceYaw_), groundFromTops_(other.groundFromTops_) {}

CharacterMovement::~CharacterMovement() = default;

void CharacterMovement::SetRadius(float radius) {
    radius_ = std::max(0.05f, radius);
    height_ = std::max(height_, 2 * radius_);
    crouchedHeight_ = std::max(crouchedHeight_, 2 * radius_);
    ApplyShape();
}

void CharacterMovement::SetHeight(float height) {
    height_ = std::max(height, 2 * radius_);
    ApplyShape();
}

float CharacterMovement::MaxSpeed() const {
    if (crouching_) return maxCrouchSpeed_;
    return sprinting_ ? maxSprintSpeed_ : maxWalkSpeed_;
}

void CharacterMovement::Crouch() {
    if (crouching_) return;
    crouching_ = true;
    ApplyShape();
}

bool CharacterMovement::UnCrouch() {
    if (!crouching_) return true;
    // standing up needs the height difference free above the crouched capsule
    Hit ceiling = Cast(Position(), Up(), height_ - crouchedHeight_ + SKIN);
    if (ceiling.hit) return false;
    crouching_ = false;
    ApplyShape();
    return true;
}

void CharacterMovement::SetMovementMode(MovementMode mode) {
    mode_ = mode;
    if (mode == MovementMode::None) {
        velocity_ = Vector3(0);
        pendingAcceleration_ = pendingVelocity_ = Vector3(0);
    }
    if (mode != MovementMode::Walking) groundNormal_ = Up();
}

void CharacterMovement::PauseGroundConstraint(float seconds) {
    groundPause_ = std::max(groundPause_, seconds);
}

void CharacterMovement::SetMass(float mass) {
    if (mass <= 0) {
        Log::Warning("MOVEMENT: SetMass(" + std::to_string(mass) + ") ignored, the mass must be above 0");
        return;
    }
    mass_ = mass;
}

Vector3 CharacterMovement::GravityVector() const {
    return GravityIn(World());
}

Vector3 CharacterMovement::GravityIn(const PhysicsWorld* world) const {
    Vector3 gravity = world ? world->Gravity() : Vector3(0, -9.81f, 0);
    return gravity * gravityScale_;
}

void CharacterMovement::AddForce(const Vector3& force, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        pendingAcceleration_ += force / mass_;
        break;
    case ForceMode::Acceleration:
        pendingAcceleration_ += force;
        break;
    case ForceMode::Impulse:
        pendingVelocity_ += force / mass_;
        break;
    case ForceMode::VelocityChange:
        pendingVelocity_ += force;
        break;
    }
}

void CharacterMovement::LaunchCharacter(const Vector3& velocity, bool overrideHorizontal,
                                        bool overrideVertical) {
    Vector3 up = Up();
    Vector3 current = velocity_ + pendingVelocity_;
    Vector3 horizontal = Vec::ProjectOnPlane(current, up);
    Vector3 vertical = current - horizontal;
    Vector3 addHorizontal = Vec::ProjectOnPlane(velocity, up);
    Vector3 addVertical = velocity - addHorizontal;
    horizontal = overrideHorizontal ? addHorizontal : horizontal + addHorizontal;
    vertical = overrideVertical ? addVertical : vertical + addVertical;
    pendingVelocity_ = horizontal + vertical - velocity_;
}

float CharacterMovement::Speed() const {
    return HorizontalLength(velocity_);
}

Vector3 CharacterMovement::Position() const {
    return GetTransform() ? GetTransform()->Position() : Vector3(0);
}

void CharacterMovement::SetPosition(const Vector3& position) {
    if (!GetTransform()) return;
    if (Rigidbody* body = body_.Get(); body && body->Id().IsSet()) body->SetPosition(position);
    GetTransform()->SetPosition(position);
    velocity_ = Vector3(0);
    if (mode_ == MovementMode::Walking) mode_ = MovementMode::Falling;
}

Vector3 CharacterMovement::Forward() const {
    return GetTransform() ? GetTransform()->Forward() : Axis::forward;
}

void CharacterMovement::RotateTowards(const Vector3& direction, float seconds) {
    Vector3 flat = Vec::ProjectOnPlane(direction, Up());
    if (Vec::Magnitude(flat) < 1e-4f || !GetTransform()) return;
    Quaternion target = Quat::LookRotation(Vec::Normalized(flat), Up());
    Quaternion turned = Quat::RotateTowards(GetTransform()->Rotation(), target, rotationRate_ * seconds);
    GetTransform()->SetRotation(turned);
}

void CharacterMovement::SetInputActionSet(std::shared_ptr<InputActionSet> set) {
    inputSet_ = std::move(set);
    moveAction_ = inputSet_ ? inputSet_->Find("Move") : nullptr;
    if (inputSet_ && !moveAction_)
        Log::Warning("MOVEMENT: input action set " + inputSet_->Name() + " has no \"Move\" action");
}

void CharacterMovement::EnableInputAction() {
    if (moveAction_) moveAction_->Enable();
}

Transform* CharacterMovement::CameraTransform() const {
    return camera_.Get();
}

void CharacterMovement::SetCameraTransform(Transform* camera) {
    camera_ = camera;
}

NavMeshAgent* CharacterMovement::Agent() const {
    // a component leaves its object only by being destroyed, and an object gains an agent only
    // by an agent being made: the last lookup holds while no agent has been made since and the
    // one it found still exists (before any agent is made, none is found)
    uint64_t made = NavMeshAgent::CreatedCount();
    if (made == agentsMadeAtLookup_) {
        NavMeshAgent* agent = agent_.Get();
        if (agent || !foundAgent_) return agent;
    }
    NavMeshAgent* agent = GetComponent<NavMeshAgent>();
    agent_ = agent;
    foundAgent_ = agent != nullptr;
    agentsMadeAtLookup_ = made;
    return agent;
}

bool CharacterMovement::IsPathFollowing() const {
    return Follows(Agent());
}

bool CharacterMovement::Follows(const NavMeshAgent* agent) {
    return agent && agent->IsActiveAndEnabled() && agent->HasPath() && !agent->IsStopped();
}

void CharacterMovement::MoveToLocation(const Vector3& location) {
    NavMeshAgent* agent = Agent();
    if (!agent || !agent->IsOnNavMesh()) return;
    Vector3 offset = Vec::ProjectOnPlane(location - Position(), Up());
    float stop = agent->StoppingDistance();
    if (glm::dot(offset, offset) >= stop * stop) agent->SetDestination(location);
}

void CharacterMovement::StopMovement() {
    NavMeshAgent* agent = Agent();
    if (agent && agent->IsOnNavMesh()) agent->ResetPath();
    movementDirection_ = Vector3(0);
}

void CharacterMovement::HandleInput() {
    if (IsDisabled() || IsPathFollowing() || !inputSet_ || !moveAction_) return;
    Vector2 input = moveAction_->ReadVector2();
    Vector3 forward = Axis::forward;
    Vector3 right = Axis::right;
    if (Transform* camera = camera_.Get()) {
        // the camera's forward flattened onto the ground plane is "forward"
        Vector3 flat = Vec::ProjectOnPlane(camera->Forward(), Up());
        if (Vec::Magnitude(flat) > 1e-4f) {
            forward = Vec::Normalized(flat);
            right = glm::cross(Up(), forward);
        }
    } else if (cameraRelative_) {
        Quaternion yaw = Quat::AngleAxis(referenceYaw_, Up());
        forward = yaw * forward;
        right = yaw * right;
    }
    movementDirection_ = right * input.x + forward * input.y;
}

void CharacterMovement::UpdateRotation(float seconds) {
    switch (rotationMode_) {
    case RotationMode::None:
        return;
    case RotationMode::OrientToMovement:
        RotateTowards(movementDirection_, seconds);
        return;
    case RotationMode::OrientToCameraView:
        if (Transform* camera = camera_.Get())
            RotateTowards(camera->Forward(), seconds);
        else
            RotateTowards(Quat::AngleAxis(referenceYaw_, Up()) * Axis::forward, seconds);
        return;
    case RotationMode::OrientToDirection:
        RotateTowards(facingDirection_, seconds);
        return;
    case RotationMode::OrientWithRootMotion:
        if (rootMotionYaw_ != 0.f && GetTransform())
            GetTransform()->SetRotation(Quat::AngleAxis(rootMotionYaw_, Up()) * GetTransform()->Rotation());
        return;
    }
}

void CharacterMovement::AddRootMotionRotation(const Quaternion& delta) {
    Quaternion q = glm::normalize(delta);
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
        Log::Warning("MOVEMENT: AddRootMotionRotation with a non-finite rotation; ignored");
        return;
    }
    // the yaw of the turn: where it takes the body's forward, flattened onto the ground plane
    Vector3 up = Up();
    Vector3 forward = GetTransform() ? GetTransform()->Forward() : Axis::forward;
    Vector3 from = Vec::ProjectOnPlane(forward, up);
    Vector3 to = Vec::ProjectOnPlane(q * forward, up);
    if (Vec::Magnitude(from) < 1e-4f || Vec::Magnitude(to) < 1e-4f) return;
    from = Vec::Normalized(from);
    to = Vec::Normalized(to);
    float yaw = std::atan2(glm::dot(glm::cross(from, to), up), glm::dot(from, to)) * Mathf::Rad2Deg;
    rootMotionYaw_ += yaw;
}

void CharacterMovement::Awake() {
    // the kinematic body other bodies collide with; our own sweeps ignore it
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body) body = GetGameObject()->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    body->SetAllowSleep(false);
    body_ = body;
    CapsuleCollider* capsule = GetComponent<CapsuleCollider>();
    if (!capsule) capsule = GetGameObject()->AddComponent<CapsuleCollider>();
    capsule_ = capsule;
    ApplyShape();
}

void CharacterMovement::Update() {
    HandleInput();
}

void CharacterMovement::FixedUpdate() {
    Simulate(Time::DeltaTime());
}

void CharacterMovement::ApplyShape() {
    CapsuleCollider* capsule = capsule_.Get();
    if (!capsule) return;
    float height = CurrentHeight();
    capsule->SetRadius(radius_);
    capsule->SetHeight(height);
    capsule->SetCenter({0, height * 0.5f, 0});
}

PhysicsWorld* CharacterMovement::World() const {
    PhysicsSystem* system = PhysicsSystem::Current();
    return system ? &system->GetWorld() : nullptr;
}

BodyId CharacterMovement::BodyToIgnore() const {
    Rigidbody* body = body_.Get();
    return body ? body->Id() : BodyId{};
}

bool CharacterMovement::IsWalkable(const Vector3& normal) const {
    return glm::dot(normal, Up()) >= std::cos(slopeLimit_ * Mathf::Deg2Rad) - 1e-4f;
}

CharacterMovement::StepQueries CharacterMovement::Queries() const {
    if (step_.world) return step_;
    StepQueries queries;
    queries.world = World();
    queries.filter.layerMask = collisionMask_;
    queries.filter.ignoreBody = BodyToIgnore();
    return queries;
}

CharacterMovement::Hit CharacterMovement::Cast(const Vector3& position, const Vector3& direction,
                                               float distance) const {
    Hit out;
    StepQueries queries = Queries();
    if (!queries.world || distance <= 0) return out;
    Vector3 up = Up();
    float height = CurrentHeight();
    Vector3 bottom = position + up * radius_;
    Vector3 top = position + up * (height - radius_);
    ++sweepCount_;
    auto hit = queries.world->CapsuleCast(bottom, top, radius_, direction, distance, queries.filter);
    if (!hit) return out;
    out.hit = true;
    out.distance = hit->distance;
    out.normal = hit->normal;
    out.sweepNormal = hit->normal;
    out.point = hit->point;
    out.collider = hit->collider;
    out.onBody = hit->body.IsSet();
    return out;
}

bool CharacterMovement::GroundFromTop(const Vector3& position, float probe, Hit* ground) const {
    const GroundTop& top = groundTop_;
    PhysicsWorld* world = step_.world;
    if (!top.valid || !world || top.world != world) return false;
    float gap = position.y - top.surface;
    if (!(gap >= 0.f) || gap > GROUND_TOP_GAP || gap > probe) return false;
    if (!InsideOutline(top.corners, top.edgeInsets, position)) return false;
    // still the same static collider, where it was, seen by the sweeps (a collider stays static
    // or on its body for as long as its handle is valid)
    if (!world->IsColliderAsSeen(top.collider, collisionMask_, top.colliderPosition, top.colliderRotation,
                                 top.shape))
        return false;
    ground->hit = true;
    ground->distance = gap;
    ground->normal = top.normal;
    ground->sweepNormal = top.normal;
    ground->point = Vector3(position.x, top.surface, position.z);
    ground->collider = top.collider;
    ground->onBody = false;
    return true;
}

void CharacterMovement::LearnGroundTop(const Vector3& position, const Hit& ground) const {
    GroundTop& top = groundTop_;
    PhysicsWorld* world = step_.world;
    if (!ground.hit || ground.onBody || !world || ground.sweepNormal.y < FLAT_NORMAL) {
        top.valid = false;
        return;
    }
    PhysicsCollider collider = world->Collider(ground.collider);
    Vector3 at = collider.Position();
    Quaternion turn = collider.Rotation();
    ColliderShape shape = collider.Shape();
    if (top.valid && top.world == world && top.collider == ground.collider && top.colliderPosition == at &&
        top.colliderRotation == turn && top.shape == shape)
        return; // known already
    top.valid = false;
    // the collider's corners in the world, and the face of the highest ones
    std::vector<Vector3> corners;
    if (shape.type == ShapeType::Box) {
        for (int i = 0; i < 8; ++i)
            corners.push_back(Vector3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f) * shape.halfExtents);
    } else if (shape.type == ShapeType::ConvexHull) {
        corners = shape.points;
    } else if (shape.type == ShapeType::Cylinder) {
        // the round ends as polygons with their corners on the rim: a little inside the circle
        constexpr int RIM_CORNERS = 32;
        for (int i = 0; i < RIM_CORNERS; ++i) {
            float angle = 2.f * Mathf::PI * static_cast<float>(i) / RIM_CORNERS;
            Vector3 rim(shape.radius * std::cos(angle), 0.f, shape.radius * std::sin(angle));
            corners.push_back(rim + Vector3(0.f, 0.5f * shape.height, 0.f));
            corners.push_back(rim - Vector3(0.f, 0.5f * shape.height, 0.f));
        }
    } else {
        return; // spheres and capsules have no flat top
    }
    float highest = -std::numeric_limits<float>::max();
    for (Vector3& corner : corners) {
        corner = at + turn * corner;
        highest = std::max(highest, corner.y);
    }
    std::vector<Vector3> face;
    for (const Vector3& corner : corners)
        if (corner.y >= highest - FLAT_TOLERANCE) face.push_back(corner);
    std::vector<Vector3> outline = Outline(std::move(face));
    std::vector<float> insets = EdgeInsets(outline, GROUND_TOP_INSET);
    // the probe must have met that face (not a side) from within it
    float surface = position.y - ground.distance;
    if (outline.empty() || std::abs(surface - highest) > GROUND_TOP_GAP ||
        !InsideOutline(outline, insets, position))
        return;
    top.valid = true;
    top.world = world;
    top.collider = ground.collider;
    top.colliderPosition = at;
    top.colliderRotation = turn;
    top.shape = std::move(shape);
    top.surface = surface;
    top.normal = ground.sweepNormal;
    top.corners = std::move(outline);
    top.edgeInsets = std::move(insets);
}

CharacterMovement::Hit CharacterMovement::FindGround(const Vector3& position, float probe) const {
    // just above the flat top of static ground the probe would find that top: no sweep needed
    Hit ground;
    if (groundFromTops_ && GroundFromTop(position, probe, &ground)) return ground;
    ground = Cast(position, -Up(), probe);
    if (groundFromTops_) LearnGroundTop(position, ground);
    if (!ground.hit || IsWalkable(ground.normal)) return ground;
    // the capsule's round bottom meets a ledge's edge at a slant: a short ray just inside the
    // edge tells a ledge (flat top, walkable) from a steep slope (the slope again)
    StepQueries queries = Queries();
    Vector3 inward = Vec::Normalized(Vec::ProjectOnPlane(-ground.normal, Up()));
    Vector3 origin = ground.point + inward * 0.02f + Up() * 0.05f;
    ++sweepCount_;
    auto ray = queries.world->Raycast(origin, -Up(), 0.1f, queries.filter);
    if (ray && IsWalkable(ray->normal)) ground.normal = ray->normal;
    return ground;
}

Vector3 CharacterMovement::Slide(const Vector3& start, const Vector3& displacement, bool walking,
                                 Vector3* velocity, Contacts* contacts) const {
    Vector3 up = Up();
    Vector3 position = start;
    Vector3 remaining = displacement;
    Vector3 previousNormal(0);
    for (int i = 0; i < MAX_SLIDE_ITERATIONS; ++i) {
        float distance = Vec::Magnitude(remaining);
        if (distance < 1e-6f) break;
        Vector3 direction = remaining / distance;
        Hit hit = Cast(position, direction, distance + SKIN);
        if (!hit.hit || glm::dot(direction, hit.normal) >= 0) {
            position += remaining;
            break;
        }
        // go up to the contact, then stand off along the surface's normal by the skin, so the
        // next sweep never starts touching (a glancing contact leaves almost no gap otherwise)
        float travel = std::min(hit.distance, distance);
        position += direction * travel + hit.normal * SKIN;
        Vector3 left = direction * (distance - travel);
        // a walking body treats what it cannot walk on as an upright wall, so it is not lifted
        Vector3 normal = hit.normal;
        if (walking && !IsWalkable(normal)) {
            Vector3 flat = Vec::ProjectOnPlane(normal, up);
            if (Vec::Magnitude(flat) > 1e-4f) normal = Vec::Normalized(flat);
        }
        // remove the part that goes into the surface (Quake's clip-velocity)
        float into = glm::dot(left, normal);
        if (into < 0) left -= normal * into;
        if (velocity) {
            float v = glm::dot(*velocity, normal);
            if (v < 0) *velocity -= normal * v;
        }
        // in a crease between two surfaces, slide along their common line
        if (i > 0 && glm::dot(left, previousNormal) < 0) {
            Vector3 crease = Vec::Normalized(glm::cross(previousNormal, normal));
            left = crease * glm::dot(left, crease);
            if (velocity) *velocity = crease * glm::dot(*velocity, crease);
        }
        if (contacts && contacts->count < MAX_SLIDE_ITERATIONS) contacts->normals[contacts->count++] = normal;
        previousNormal = normal;
        remaining = left;
    }
    return position;
}

Vector3 CharacterMovement::MoveWalking(const Vector3& start, const Vector3& displacement, Vector3* velocity,
                                       Contacts* contacts) const {
    Vector3 up = Up();
    // follow the ground's slope, keeping the horizontal speed
    Vector3 along = displacement;
    float normalUp = glm::dot(groundNormal_, up);
    if (normalUp > 1e-3f) along -= up * (glm::dot(displacement, groundNormal_) / normalUp);
    Vector3 plainVelocity = *velocity;
    Contacts plainContacts;
    Vector3 plain = Slide(start, along, true, &plainVelocity, &plainContacts);
    float wanted = HorizontalLength(displacement);
    float plainGone = HorizontalLength(plain - start);
    if (stepOffset_ <= 0 || plainGone >= wanted * 0.99f) {
        *velocity = plainVelocity;
        *contacts = plainContacts;
        return plain;
    }
    // blocked: try again lifted by the step offset, then put the body down on what is there
    Hit ceiling = Cast(start, up, stepOffset_ + SKIN);
    float rise = ceiling.hit ? std::max(0.f, ceiling.distance - SKIN) : stepOffset_;
    Vector3 steppedVelocity = *velocity;
    Contacts steppedContacts;
    Vector3 lifted = Slide(start + up * rise, Vec::ProjectOnPlane(displacement, up), true, &steppedVelocity,
                           &steppedContacts);
    Hit ground = FindGround(lifted, rise + SKIN);
    bool better = HorizontalLength(lifted - start) > plainGone + 1e-4f;
    // a ledge counts only when its top is within the step offset of the feet
    bool low = glm::dot(ground.point - start, up) <= stepOffset_ + SKIN;
    if (ground.hit && IsWalkable(ground.normal) && better && low) {
        *velocity = steppedVelocity;
        *contacts = steppedContacts;
        return SnapToGround(lifted, ground);
    }
    *velocity = plainVelocity;
    *contacts = plainContacts;
    return plain;
}

void CharacterMovement::KeepContacts(const Vector3& position) {
    // a surface touched in the last step still stops the velocity into it while the body stays
    // within the skin of it, so pressing on a wall reads as no speed into the wall
    for (int i = 0; i < contacts_.count; ++i) {
        Vector3 normal = contacts_.normals[i];
        float into = glm::dot(velocity_, normal);
        if (into >= 0 || IsWalkable(normal)) continue; // floors are the ground constraint's job
        Hit touch = Cast(position, -normal, 3 * SKIN);
        if (touch.hit && glm::dot(touch.normal, normal) > 0.7f) velocity_ -= normal * into;
    }
}

Vector3 CharacterMovement::PushOut(const Vector3& position) {
    StepQueries queries = Queries();
    PhysicsWorld* world = queries.world;
    if (!world) return position;
    const QueryFilter& filter = queries.filter;
    Vector3 up = Up();
    float height = CurrentHeight();
    Vector3 at = position;
    // each pass takes it out of the deepest overlap of everything it touches; corners need more
    for (int i = 0; i < 4; ++i) {
        ++sweepCount_;
        Vector3 push = world->CapsulePushOut(at + up * radius_, at + up * (height - radius_), radius_, filter);
        float depth = Vec::Magnitude(push);
        if (depth < 1e-4f) break;
        Vector3 normal = push / depth;
        at += push + normal * SKIN;
        float into = glm::dot(velocity_, normal);
        if (into < 0) velocity_ -= normal * into;
    }
    if (at != position)
        Log::Debug("MOVEMENT: " + GetGameObject()->Name() + " started inside the level; pushed out by " +
                   std::to_string(glm::length(at - position)) + " m");
    return at;
}

Vector3 CharacterMovement::SnapToGround(const Vector3& position, const Hit& ground) const {
    // down to the contact, then off the surface by the skin along the sweep's normal
    return position - Up() * ground.distance + ground.sweepNormal * SKIN;
}

void CharacterMovement::UpdateVelocity(float dt) {
    Vector3 up = Up();
    bool walking = mode_ == MovementMode::Walking;
    Vector3 wish = Vec::ClampMagnitude(Vec::ProjectOnPlane(movementDirection_, up), 1.f) * MaxSpeed();
    Vector3 horizontal = Vec::ProjectOnPlane(velocity_, up);
    Vector3 vertical = velocity_ - horizontal;
    float acceleration = walking ? acceleration_ : acceleration_ * airControl_;
    if (Vec::Magnitude(wish) > 1e-4f)
        horizontal = Vec::MoveTowards(horizontal, wish, acceleration * dt);
    else if (walking)
        horizontal = Vec::MoveTowards(horizontal, Vector3(0), deceleration_ * dt);
    // gravity acts on the ground too: there the constraint cancels it, unless a force or a
    // launch outweighs it while the constraint is paused
    vertical += GravityIn(step_.world ? step_.world : World()) * dt;
    velocity_ = horizontal + vertical + pendingAcceleration_ * dt + pendingVelocity_;
    pendingAcceleration_ = pendingVelocity_ = Vector3(0);
    if (walking) {
        // the ground constraint holds the body down unless it is paused for a launch
        float upward = glm::dot(velocity_, up);
        if (upward > 0 && groundPause_ > 0)
            SetMovementMode(MovementMode::Falling);
        else
            velocity_ -= up * upward;
    }
}

void CharacterMovement::Simulate(float dt) {
    Transform* transform = GetTransform();
    if (!transform || dt <= 0) return;
    wasOnGround_ = IsOnGround();
    if (mode_ == MovementMode::None) return;
    PhysicsSystem* system = PhysicsSystem::Current();
    if (system) system->Flush();
    groundPause_ = std::max(0.f, groundPause_ - dt);
    // every sweep of this step uses the same world and filter
    step_.world = system ? &system->GetWorld() : nullptr;
    step_.filter = QueryFilter{};
    step_.filter.layerMask = collisionMask_;
    step_.filter.ignoreBody = BodyToIgnore();

    // a path of the agent steers the body; the end of a path stops it
    NavMeshAgent* agent = Agent();
    if (Follows(agent)) {
        agent->UpdateProgress(Position());
        movementDirection_ = Follows(agent) ? agent->SteeringDirection() : Vector3(0);
    }

    UpdateVelocity(dt);
    Vector3 up = Up();
    Vector3 start = transform->Position();
    // spawned or put into the level by hand: first out of anything it overlaps
    if (!placed_ || start != placedAt_) start = PushOut(start);
    KeepContacts(start);
    Contacts previous = contacts_;
    Vector3 position;
    if (mode_ == MovementMode::Walking) {
        position = MoveWalking(start, velocity_ * dt, &velocity_, &contacts_);
        // stick to the ground below, down steps and slopes; no walkable ground means a fall
        Hit ground = FindGround(position, stepOffset_ + SKIN);
        if (ground.hit && IsWalkable(ground.normal)) {
            position = SnapToGround(position, ground);
            groundNormal_ = ground.normal;
        } else {
            SetMovementMode(MovementMode::Falling);
        }
    } else {
        contacts_ = Contacts{};
        position = Slide(start, velocity_ * dt, false, &velocity_, &contacts_);
        if (groundPause_ <= 0 && glm::dot(velocity_, up) <= 0) {
            Hit ground = FindGround(position, 4 * SKIN);
            if (ground.hit && IsWalkable(ground.normal)) {
                position = SnapToGround(position, ground);
                groundNormal_ = ground.normal;
                mode_ = MovementMode::Walking;
                velocity_ -= up * glm::dot(velocity_, up);
            }
        }
    }
    if (mode_ == MovementMode::Walking) velocity_ -= up * glm::dot(velocity_, up);
    // the surfaces of both steps, checked at the new position
    for (int i = 0; i < previous.count && contacts_.count < MAX_SLIDE_ITERATIONS; ++i)
        contacts_.normals[contacts_.count++] = previous.normals[i];
    KeepContacts(position);
    UpdateRotation(dt);
    rootMotionYaw_ = 0.f; // taken, or dropped by the other modes
    // hand the new pose to physics at once, so bodies that move later in this step sweep
    // against where this one is now and not where it was
    // (one teleport for both: the body's rotation is the object's, written back as it is)
    if (Rigidbody* body = body_.Get(); body && body->Id().IsSet())
        body->SetPositionAndRotation(position, transform->Rotation());
    else
        transform->SetPosition(position);
    placed_ = true;
    placedAt_ = transform->Position();
    step_ = StepQueries{};
}

} // namespace platform
