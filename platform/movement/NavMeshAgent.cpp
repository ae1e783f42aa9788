#include "platform/movement/NavMeshAgent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/movement/CharacterMovement.h"
#include "platform/movement/NavMesh.h"
#include "platform/movement/NavMeshSystem.h"

#include <cmath>

namespace platform {

namespace {

/// A corner counts as reached this close (horizontally): under a body's step per physics step.
constexpr float CORNER_REACHED = 0.05f;
/// A corner counts as passed within this distance once the body is beyond it: a body that
/// cannot turn on the spot swings out about this far at walking speed.
constexpr float CORNER_PASSED = 0.5f;

float HorizontalDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other), mesh_(other.mesh_), speed_(other.speed_), stoppingDistance_(other.stoppingDistance_),
      slowingDistance_(other.slowingDistance_), updatePosition_(other.updatePosition_) {
    ++createdCount_;
}

NavMeshAgent::~NavMeshAgent() = default;

NavMesh* NavMeshAgent::GetNavMesh() const {
    if (mesh_) return mesh_.get();
    World* world = World::Current();
    NavMeshSystem* system = world ? world->FindSystem<NavMeshSystem>() : nullptr;
    return system ? system->GetNavMesh().get() : nullptr;
}

Vector3 NavMeshAgent::Position() const {
    return GetTransform() ? GetTransform()->Position() : Vector3(0);
}

bool NavMeshAgent::IsOnNavMesh() const {
    NavMesh* mesh = GetNavMesh();
    if (!mesh || !mesh->IsBuilt()) return false;
    // a body pressed against a wall stands a hair outside the mesh's eroded, simplified edge
    float slack = std::max(0.1f, mesh->Settings().agentRadius * 0.5f);
    NavMeshHit hit = mesh->SamplePosition(Position(), std::max(0.5f, mesh->Settings().agentMaxClimb * 2));
    return hit.hit && HorizontalDistance(hit.position, Position()) <= slack;
}

bool NavMeshAgent::SetDestination(const Vector3& destination) {
    destination_ = destination;
    NavMesh* mesh = GetNavMesh();
    if (!mesh || !mesh->IsBuilt()) {
        Log::Warning("MOVEMENT: " + (GetGameObject() ? GetGameObject()->Name() : std::string("agent")) +
                     " has no built navigation mesh; SetDestination ignored");
        ResetPath();
        return false;
    }
    NavMeshPath path = mesh->FindPath(Position(), destination);
    if (path.status == NavMeshPathStatus::Invalid) {
        ResetPath();
        return false;
    }
    corners_ = std::move(path.corners);
    partial_ = path.status == NavMeshPathStatus::Partial;
    next_ = corners_.size() > 1 ? 1 : 0; // the first corner is the start
    UpdateProgress(Position());
    return true;
}

void NavMeshAgent::ResetPath() {
    corners_.clear();
    next_ = 0;
    partial_ = false;
}

Vector3 NavMeshAgent::SteeringTarget() const {
    return HasPath() ? corners_[next_] : Position();
}

float NavMeshAgent::RemainingDistance() const {
    if (!HasPath()) return 0;
    float total = HorizontalDistance(Position(), corners_[next_]);
    for (size_t i = next_ + 1; i < corners_.size(); ++i)
        total += Vec::Distance(corners_[i - 1], corners_[i]);
    return total;
}

void NavMeshAgent::UpdateProgress(const Vector3& position) {
    if (!HasPath()) return;
    while (next_ + 1 < corners_.size()) {
        // a corner is done once reached, or once a body that swung wide is past it
        const Vector3& corner = corners_[next_];
        float distance = HorizontalDistance(position, corner);
        Vector3 onward = corners_[next_ + 1] - corner;
        Vector3 incoming = next_ > 0 ? corner - corners_[next_ - 1] : onward;
        Vector3 from = position - corner;
        bool beyond =
            onward.x * from.x + onward.z * from.z > 0 || incoming.x * from.x + incoming.z * from.z > 0;
        bool passed = distance <= CORNER_PASSED && beyond;
        if (distance > CORNER_REACHED && !passed) break;
        ++next_;
    }
    // the end: the last corner within the stopping distance (or reached when it is zero)
    if (next_ + 1 == corners_.size() &&
        HorizontalDistance(position, corners_.back()) <= std::max(stoppingDistance_, CORNER_REACHED * 0.5f))
        ResetPath();
}

Vector3 NavMeshAgent::SteeringDirection() const {
    if (!HasPath() || stopped_) return Vector3(0);
    Vector3 here = Position();
    Vector3 to = corners_[next_] - here;
    to.y = 0;
    float distance = Vec::Magnitude(to);
    if (distance < 1e-5f) return Vector3(0);
    Vector3 direction = to / distance;
    // slow down over the last stretch so the body does not overshoot the end
    if (next_ + 1 == corners_.size() && slowingDistance_ > 0) {
        float remaining = RemainingDistance();
        direction *= Mathf::Clamp(remaining / slowingDistance_, 0.2f, 1.f);
    }
    return direction;
}

void NavMeshAgent::FixedUpdate() {
    if (!HasPath() || stopped_) return;
    // a walking body on the same object follows the path itself
    if (GetComponent<CharacterMovement>()) return;
    UpdateProgress(Position());
    if (!updatePosition_ || !HasPath()) return;
    float step = speed_ * Time::DeltaTime();
    Vector3 here = Position();
    while (step > 0 && HasPath()) {
        Vector3 target = corners_[next_];
        float distance = Vec::Distance(here, target);
        if (distance > step) {
            here += (target - here) * (step / distance);
            step = 0;
        } else {
            here = target;
            step -= distance;
            if (next_ + 1 < corners_.size())
                ++next_;
            else
                ResetPath();
        }
    }
    GetTransform()->SetPosition(here);
}

} // namespace platform
