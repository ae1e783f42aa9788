#pragma once
// platform/steering: a steering sensor for bots. Given a world destination it returns a unit
// direction on the ground plane that heads there while keeping clear of obstacles and of other
// agents. Stands on platform/engine (components, transforms, time) and platform/physics
// (sphere casts and overlap queries).
//
// The method is context steering (Andrew Fray, "Context Steering: Behaviour-Driven Steering at
// the Macro Scale", Game AI Pro 2): the sensor samples N directions around the agent, scores
// each one's interest (how well it leads to the destination) and danger (how soon a sphere of
// the agent's radius cast along it meets an obstacle, how close another agent stands in it),
// masks out the dangerous directions, takes the most interesting of the rest and refines it
// between its neighbouring samples. While the straight way is blocked the agent keeps going
// round on the side it first chose, and the output turns smoothly from frame to frame.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>
#include <vector>

namespace platform {

class PhysicsSystem;
class Transform;

class SteeringSensor : public Component {
    PLATFORM_COMPONENT(SteeringSensor)

    /// Tunables of the sensor; every value has a default fit for a fighter walking at 2.5 m/s.
    struct Settings {
        /// Directions sampled on the ground plane, the first along world +Z (clamped to 4-64).
        int directionCount = 16;
        /// How far ahead a direction is cast for obstacles (metres).
        float senseLength = 2.5f;
        /// Radius of the swept sphere: the agent's own half-width (metres).
        float agentRadius = 0.35f;
        /// Height above the object's origin the casts start at, so that the floor is not hit.
        float senseHeight = 0.5f;
        /// Layers that count as obstacles.
        uint32_t obstacleLayerMask = ALL_LAYERS;
        /// Danger of a hit = (1 - distance / senseLength) ^ dangerFalloff; higher values let the
        /// agent come closer to walls before it reacts.
        float dangerFalloff = 1.f;
        /// Share of a slot's danger handed to each neighbouring slot, so the agent keeps its
        /// shoulders clear of corners the samples miss.
        float dangerSpread = 0.5f;
        /// Slots whose danger exceeds this are not chosen (an obstacle within 40 % of the sense
        /// length, at the default falloff)...
        float dangerThreshold = 0.6f;
        /// ...nor, where every slot is that dangerous, those worse than the safest one by more
        /// than this.
        float dangerTolerance = 0.1f;
        /// Interest of a slot = ((1 + cos angle to destination) / 2) ^ interestExponent: 1 straight
        /// at the destination, 0 straight away; higher values narrow the cone of interest.
        float interestExponent = 2.f;
        /// Bonus of slots along the last output (0 = none), so that two nearly equal choices do
        /// not alternate from frame to frame.
        float keepMovingBias = 0.15f;
        /// While the way straight to the destination is blocked, keep going round the obstacle on
        /// the side first chosen instead of turning back whenever the other side looks as good.
        bool commitToDetour = true;
        /// Seconds over which the output turns toward a new choice (0 = at once).
        float smoothingSeconds = 0.1f;
        /// Within this horizontal distance of the destination the output is zero (metres).
        float arrivalRadius = 0.2f;
        /// Other agents (discs of two agent radii) nearer than this along a slot make it
        /// dangerous, so agents step round each other (metres; 0 = no separation).
        float separationRadius = 2.f;
        /// Layers whose colliders are other agents to keep apart from (0 = none).
        uint32_t separationLayerMask = 0;
        /// Strength of separation danger relative to obstacle danger.
        float separationWeight = 1.f;
        /// Seconds between rounds of obstacle casts (0 = every physics step); between rounds the
        /// last casts are reused, so a longer pulse is cheaper and slower to notice obstacles.
        float senseIntervalSeconds = 0.f;
        /// How far the agent may move before the casts are redone ahead of the pulse (metres).
        float recastDistance = 0.05f;
        /// Gather the obstacles near the agent with one overlap query before a round of casts
        /// and cast only the directions whose swept sphere passes near one of them: the others
        /// cannot hit anything, so the result is the same as casting every direction. Pays in
        /// open scenes; among close crowds the query costs more than the casts it spares.
        bool gatherObstacles = false;
    };

    SteeringSensor() = default;
    /// Copies the settings and destination; the copy computes its own casts.
    SteeringSensor(const SteeringSensor& other);

    /// The tunables.
    const Settings& GetSettings() const { return settings_; }
    /// Replaces the tunables; out-of-range values are clamped and logged.
    void SetSettings(const Settings& settings);

    /// Sets the world point the agent heads for; Update steers toward it every frame.
    void SetDestination(const Vector3& destination);
    /// Forgets the destination: the output drops to zero at once and Update leaves it there.
    void ClearDestination();
    /// Whether a destination is set.
    bool HasDestination() const { return hasDestination_; }
    /// The destination last set (meaningful only while HasDestination).
    Vector3 Destination() const { return destination_; }

    /// Sets the destination and returns the steering toward it now: a unit vector on the XZ
    /// plane, or zero within the arrival radius or when the sensor is not attached.
    Vector3 GetSteering(const Vector3& destination);
    /// The last output (zero before the first one).
    Vector3 Steering() const { return steering_; }

    /// The hierarchy whose colliders the sensor never senses (the agent's own body and limbs):
    /// the set transform and everything under it, or the sensor's own object while unset.
    Transform* Owner() const;
    /// Sets the hierarchy to ignore, typically the agent's root object (null = the sensor's own).
    void SetOwner(Transform* owner) {
        owner_ = owner;
        castValid_ = false;
    }

    /// Adds another agent to keep apart from, besides those found on the separation layers.
    void AddSeparationAgent(Transform* agent);
    /// Removes an agent added with AddSeparationAgent; unknown ones are ignored.
    void RemoveSeparationAgent(Transform* agent);

    /// Interest of every slot at the last evaluation (0..1), for debugging displays.
    const std::vector<float>& Interest() const { return interest_; }
    /// Danger of every slot at the last evaluation (0..1), for debugging displays.
    const std::vector<float>& Danger() const { return danger_; }
    /// The world direction of a slot (unit, on the XZ plane).
    Vector3 SlotDirection(int slot) const;
    /// Number of obstacle casts answered since the sensor was created (cached evaluations run
    /// none): by a sphere sweep, or, for a direction that passes no gathered obstacle, without one.
    int64_t CastCount() const { return castCount_; }
    /// Number of sphere sweeps run for those casts since the sensor was created.
    int64_t SweepCount() const { return sweepCount_; }

    /// Steers toward the destination once a frame while one is set (Steering() reads it).
    void Update() override;

private:
    Vector3 Evaluate();
    void SenseObstacles(const Vector3& origin);
    void GatherObstacles(PhysicsSystem& system, const Vector3& origin, const QueryFilter& filter);
    bool MayHitObstacle(const Vector3& origin, const Vector3& direction) const;
    void AddSeparation(const Vector3& origin, std::vector<float>& danger) const;
    bool IsOwnCollider(const Transform* transform) const;
    Vector3 Smooth(const Vector3& raw);
    void BuildSlotDirections();

    Settings settings_;
    Vector3 destination_{0};
    bool hasDestination_ = false;
    Vector3 steering_{0};
    std::vector<Handle<Transform>> agents_;
    Handle<Transform> owner_;
    std::vector<Vector3> slotDirections_; // SlotDirection of every slot, for the current count

    // obstacle casts, reused while the physics step and the agent's position stay the same
    std::vector<float> hitDistance_;
    float castFixedTime_ = -1.f;
    Vector3 castOrigin_{0};
    bool castValid_ = false;
    int64_t castCount_ = 0;
    int64_t sweepCount_ = 0;
    // world bounds of the obstacles near the last round's origin, grown by the agent's radius
    struct ObstacleBounds {
        Vector3 lo, hi;
    };
    std::vector<ObstacleBounds> nearby_;

    // per-slot maps of the last evaluation
    std::vector<float> interest_;
    std::vector<float> danger_;
    // scratch of an evaluation (danger before spreading, scores), kept to spare allocations
    std::vector<float> rawDanger_;
    std::vector<float> score_;

    // side of the destination's direction the agent is going round an obstacle on (+1 right,
    // -1 left, 0 while the way is clear)
    int detourSide_ = 0;

    // smoothing state: the output the frame started from, so repeated calls in a frame agree
    int64_t smoothFrame_ = -1;
    Vector3 frameStart_{0};
};

} // namespace platform
