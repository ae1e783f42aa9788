#pragma once
// NavMeshAgent: plans paths over a NavMesh for its object and says where to go next. It does
// not move its object by itself: a CharacterMovement on the same object reads its steering
// direction every physics step and walks the path. With SetUpdatePosition(true) and no
// CharacterMovement it moves its object along the path at its speed instead (props, tests).

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class NavMesh;

class NavMeshAgent : public Component {
    PLATFORM_COMPONENT(NavMeshAgent)

    /// An agent with the default settings and no path.
    NavMeshAgent() { ++createdCount_; }
    /// Copies the settings; the copy has no path.
    NavMeshAgent(const NavMeshAgent& other);
    /// Drops the path.
    ~NavMeshAgent() override;

    /// The mesh the agent plans on: the one given, else the world's NavMeshSystem's.
    NavMesh* GetNavMesh() const;
    /// Uses this mesh instead of the world's (null goes back to the world's).
    void SetNavMesh(std::shared_ptr<NavMesh> mesh) { mesh_ = std::move(mesh); }

    /// Metres per second when the agent moves itself; DesiredVelocity uses it too (default 3.5).
    float Speed() const { return speed_; }
    /// Sets the speed (negative values become 0).
    void SetSpeed(float speed) { speed_ = std::max(0.f, speed); }
    /// The path ends when the agent is this close to its destination (metres, default 0.2).
    float StoppingDistance() const { return stoppingDistance_; }
    /// Sets the stopping distance (negative values become 0).
    void SetStoppingDistance(float metres) { stoppingDistance_ = std::max(0.f, metres); }
    /// Within this distance of the destination the steering slows down (metres, default 0.5).
    float SlowingDistance() const { return slowingDistance_; }
    /// Sets the slowing distance (negative values become 0).
    void SetSlowingDistance(float metres) { slowingDistance_ = std::max(0.f, metres); }
    /// Whether the agent moves its own object along the path (default false).
    bool UpdatePosition() const { return updatePosition_; }
    /// Lets the agent move its own object, or not.
    void SetUpdatePosition(bool update) { updatePosition_ = update; }

    /// True while the object stands on the mesh: within its climb height above or below it and
    /// at most half the agent radius outside its edge.
    bool IsOnNavMesh() const;
    /// Plans a path from the object to a point; false (keeping no path) when there is none.
    /// An unreachable point gives the partial path toward it.
    bool SetDestination(const Vector3& destination);
    /// The last destination asked for.
    Vector3 Destination() const { return destination_; }
    /// True while a path is left to walk.
    bool HasPath() const { return !corners_.empty(); }
    /// True when the current path ends short of the destination.
    bool IsPathPartial() const { return partial_; }
    /// The path's corners, from the start to the end.
    const std::vector<Vector3>& PathCorners() const { return corners_; }
    /// The corner the agent heads for now (its position when there is no path).
    Vector3 SteeringTarget() const;
    /// Metres left along the path from the object; 0 without a path.
    float RemainingDistance() const;
    /// Pauses path following (the path is kept).
    void Stop() { stopped_ = true; }
    /// Resumes path following.
    void Resume() { stopped_ = false; }
    /// True while paused.
    bool IsStopped() const { return stopped_; }
    /// Drops the path.
    void ResetPath();

    /// Moves past the corners the object has reached and ends the path at the destination.
    void UpdateProgress(const Vector3& position);
    /// Horizontal direction toward the next corner, length 1, shortened inside the slowing
    /// distance of the end; zero without a path or while stopped.
    Vector3 SteeringDirection() const;
    /// SteeringDirection × Speed, in metres per second.
    Vector3 DesiredVelocity() const { return SteeringDirection() * speed_; }

    /// Walks the path by itself when no CharacterMovement does and UpdatePosition is on.
    void FixedUpdate() override;

    /// Counts the agents made so far (copies included), in every world: a value seen again
    /// means no object has gained an agent since, so a lookup of an object's agent still holds.
    static uint64_t CreatedCount() { return createdCount_; }

private:
    Vector3 Position() const;

    inline static uint64_t createdCount_ = 0;

    std::shared_ptr<NavMesh> mesh_;
    float speed_ = 3.5f;
    float stoppingDistance_ = 0.2f;
    float slowingDistance_ = 0.5f;
    bool updatePosition_ = false;
    bool stopped_ = false;
    bool partial_ = false;
    Vector3 destination_{0};
    std::vector<Vector3> corners_;
    size_t next_ = 0; // index of the corner headed for
};

} // namespace platform
