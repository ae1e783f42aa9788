#include "platform/steering/SteeringSensor.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace platform {

namespace {

constexpr int MIN_DIRECTIONS = 4;       // fewer cannot go around a corner
constexpr int MAX_DIRECTIONS = 64;      // more costs casts without a visible gain
constexpr int MAX_OWN_SKIPS = 4;        // own colliders a cast may pass through before it gives up
constexpr float TINY = 1e-5f;           // shorter vectors count as zero
constexpr float SEPARATION_ROOM = 0.1f; // gap kept between two agents' radii (metres)
constexpr float TIE = 1e-6f;            // scores closer than this are equal
constexpr float PULSE_SLACK = 1e-4f;    // summed float steps land a hair short of the pulse
// room added round the gathered obstacles' bounds, well over the physics' sweep tolerance and
// hull margin, so a direction judged clear of them could not have hit them
constexpr float GATHER_SLACK = 0.05f;

/// The part of a vector on the ground plane.
Vector3 Flat(const Vector3& v) {
    return Vector3(v.x, 0.f, v.z);
}

/// Corners of a shape's world bounds at a pose (a capsule's or hull's exact box, a box's turned box).
void ShapeBounds(const ColliderShape& shape, const Vector3& position, const Quaternion& rotation, Vector3& lo,
                 Vector3& hi) {
    glm::mat3 turn = glm::mat3_cast(rotation);
    Vector3 extent(0.f);
    Vector3 center = position;
    switch (shape.type) {
    case ShapeType::Box:
        for (int axis = 0; axis < 3; ++axis) extent += glm::abs(turn[axis]) * shape.halfExtents[axis];
        break;
    case ShapeType::Sphere:
        extent = Vector3(shape.radius);
        break;
    case ShapeType::Capsule: {
        int axis = shape.direction == CapsuleDirection::X ? 0 : shape.direction == CapsuleDirection::Y ? 1 : 2;
        float half = std::max(0.f, 0.5f * shape.height - shape.radius);
        extent = glm::abs(turn[axis]) * half + Vector3(shape.radius);
        break;
    }
    case ShapeType::Cylinder: {
        // along the local Y axis; the round ends' box from how far the axis leans from each world axis
        const Vector3 axis = turn[1];
        const float half = 0.5f * shape.height;
        extent = glm::abs(axis) * half +
                 shape.radius * glm::sqrt(glm::max(Vector3(0.f), Vector3(1.f) - axis * axis));
        break;
    }
    case ShapeType::ConvexHull: {
        if (shape.points.empty()) break;
        Vector3 min(std::numeric_limits<float>::max()), max(-std::numeric_limits<float>::max());
        for (const Vector3& p : shape.points) {
            Vector3 w = turn * p;
            min = glm::min(min, w);
            max = glm::max(max, w);
        }
        lo = position + min;
        hi = position + max;
        return;
    }
    }
    lo = center - extent;
    hi = center + extent;
}

/// Whether the segment from `from` along a unit direction for `length` meets the box lo..hi.
bool SegmentMeetsBox(const Vector3& from, const Vector3& direction, float length, const Vector3& lo,
                     const Vector3& hi) {
    float enter = 0.f, leave = length;
    for (int axis = 0; axis < 3; ++axis) {
        float d = direction[axis];
        if (std::abs(d) < TINY) {
            if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
            continue;
        }
        float a = (lo[axis] - from[axis]) / d, b = (hi[axis] - from[axis]) / d;
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    return true;
}

/// A value clamped into a range, with a warning naming the setting when it was outside.
float Checked(float value, float lo, float hi, const char* name) {
    if (value >= lo && value <= hi) return value;
    float fixed = std::isnan(value) ? lo : Mathf::Clamp(value, lo, hi);
    Log::Warning(std::string("STEERING: ") + name + " out of range, using " + std::to_string(fixed));
    return fixed;
}

} // namespace

SteeringSensor::SteeringSensor(const SteeringSensor& other)
    : Component(other), settings_(other.settings_), destination_(other.destination_),
      hasDestination_(other.hasDestination_), agents_(other.agents_), owner_(other.owner_),
      slotDirections_(other.slotDirections_) {}

void SteeringSensor::SetSettings(const Settings& settings) {
    Settings s = settings;
    if (s.directionCount < MIN_DIRECTIONS || s.directionCount > MAX_DIRECTIONS) {
        Log::Warning("STEERING: directionCount must be 4-64, got " + std::to_string(s.directionCount));
        s.directionCount = std::clamp(s.directionCount, MIN_DIRECTIONS, MAX_DIRECTIONS);
    }
    s.senseLength = Checked(s.senseLength, 0.01f, 1000.f, "senseLength");
    s.agentRadius = Checked(s.agentRadius, 0.f, 100.f, "agentRadius");
    s.senseHeight = Checked(s.senseHeight, -100.f, 100.f, "senseHeight");
    s.dangerFalloff = Checked(s.dangerFalloff, 0.01f, 100.f, "dangerFalloff");
    s.dangerSpread = Checked(s.dangerSpread, 0.f, 1.f, "dangerSpread");
    s.dangerThreshold = Checked(s.dangerThreshold, 0.f, 1.f, "dangerThreshold");
    s.dangerTolerance = Checked(s.dangerTolerance, 0.f, 1.f, "dangerTolerance");
    s.interestExponent = Checked(s.interestExponent, 0.01f, 100.f, "interestExponent");
    s.keepMovingBias = Checked(s.keepMovingBias, 0.f, 10.f, "keepMovingBias");
    s.smoothingSeconds = Checked(s.smoothingSeconds, 0.f, 10.f, "smoothingSeconds");
    s.arrivalRadius = Checked(s.arrivalRadius, 0.f, 1000.f, "arrivalRadius");
    s.separationRadius = Checked(s.separationRadius, 0.f, 1000.f, "separationRadius");
    s.separationWeight = Checked(s.separationWeight, 0.f, 10.f, "separationWeight");
    s.senseIntervalSeconds = Checked(s.senseIntervalSeconds, 0.f, 10.f, "senseIntervalSeconds");
    s.recastDistance = Checked(s.recastDistance, 0.f, 1000.f, "recastDistance");
    settings_ = s;
    castValid_ = false;
    BuildSlotDirections();
}

void SteeringSensor::SetDestination(const Vector3& destination) {
    destination_ = destination;
    hasDestination_ = true;
}

void SteeringSensor::ClearDestination() {
    hasDestination_ = false;
    // a stopped agent starts afresh: no turn to finish, no detour to keep to
    steering_ = Vector3(0);
    frameStart_ = Vector3(0);
    detourSide_ = 0;
}

Vector3 SteeringSensor::GetSteering(const Vector3& destination) {
    SetDestination(destination);
    return Evaluate();
}

void SteeringSensor::AddSeparationAgent(Transform* agent) {
    if (!agent) {
        Log::Warning("STEERING: AddSeparationAgent needs a transform, got null");
        return;
    }
    for (const Handle<Transform>& h : agents_)
        if (h.Get() == agent) return;
    agents_.emplace_back(agent);
}

void SteeringSensor::RemoveSeparationAgent(Transform* agent) {
    agents_.erase(std::remove_if(agents_.begin(), agents_.end(),
                                 [agent](const Handle<Transform>& h) { return h.Get() == agent; }),
                  agents_.end());
}

Vector3 SteeringSensor::SlotDirection(int slot) const {
    // slot 0 along +Z, turning toward +X as the slot number grows (a positive yaw); the table
    // holds the same values, worked out once for the current direction count
    if (slot >= 0 && static_cast<size_t>(slot) < slotDirections_.size() &&
        slotDirections_.size() == static_cast<size_t>(settings_.directionCount))
        return slotDirections_[static_cast<size_t>(slot)];
    float angle = 2.f * Mathf::PI * static_cast<float>(slot) / static_cast<float>(settings_.directionCount);
    return Vector3(std::sin(angle), 0.f, std::cos(angle));
}

void SteeringSensor::BuildSlotDirections() {
    slotDirections_.clear();
    const int n = settings_.directionCount;
    std::vector<Vector3> table;
    table.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) table.push_back(SlotDirection(i));
    slotDirections_ = std::move(table);
}

void SteeringSensor::Update() {
    if (hasDestination_) Evaluate();
}

Transform* SteeringSensor::Owner() const {
    if (Transform* owner = owner_.Get()) return owner;
    return GetGameObject() ? GetTransform() : nullptr;
}

bool SteeringSensor::IsOwnCollider(const Transform* transform) const {
    Transform* owner = Owner();
    return transform && owner && transform->IsChildOf(owner);
}

void SteeringSensor::SenseObstacles(const Vector3& origin) {
    const int n = settings_.directionCount;
    hitDistance_.assign(static_cast<size_t>(n), settings_.senseLength);
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) return;
    system->Flush();

    // the agent's own body never counts; other colliders of its hierarchy are passed through
    QueryFilter filter;
    filter.layerMask = settings_.obstacleLayerMask;
    if (Rigidbody* own = GetGameObject()->GetComponentInParent<Rigidbody>()) filter.ignoreBody = own->Id();

    PhysicsWorld& world = system->GetWorld();
    if (settings_.gatherObstacles) GatherObstacles(*system, origin, filter);
    for (int i = 0; i < n; ++i) {
        Vector3 dir = SlotDirection(i);
        if (settings_.gatherObstacles && !MayHitObstacle(origin, dir)) {
            ++castCount_; // answered: nothing near enough lies along it
            continue;
        }
        float travelled = 0.f;
        for (int skip = 0; skip <= MAX_OWN_SKIPS && travelled < settings_.senseLength; ++skip) {
            float radius = std::max(settings_.agentRadius, 0.001f);
            auto hit = world.SphereCast(origin + dir * travelled, radius, dir,
                                        settings_.senseLength - travelled, filter);
            ++castCount_;
            ++sweepCount_;
            if (!hit) break;
            Collider* collider = system->ColliderOf(hit->collider);
            if (!collider || !IsOwnCollider(collider->GetTransform())) {
                hitDistance_[static_cast<size_t>(i)] = travelled + hit->distance;
                break;
            }
            // past the own collider by one agent radius, which clears a limb or a sensor sphere
            travelled += hit->distance + std::max(settings_.agentRadius, 0.05f);
        }
    }
}

void SteeringSensor::GatherObstacles(PhysicsSystem& system, const Vector3& origin, const QueryFilter& filter) {
    PhysicsWorld& world = system.GetWorld();
    // everything a cast could touch overlaps the sphere its swept spheres stay within
    nearby_.clear();
    float radius = std::max(settings_.agentRadius, 0.001f);
    float reach = settings_.senseLength + radius + GATHER_SLACK;
    for (ColliderId id : world.OverlapSphere(origin, reach, filter.layerMask, filter.includeTriggers)) {
        PhysicsCollider collider = world.Collider(id);
        // the casts never stop at the agent's own body, and pass through its other colliders
        // (a direction with nothing else on it reads as clear): neither needs a sweep
        if (filter.ignoreBody.IsSet() && collider.Body() == filter.ignoreBody) continue;
        Collider* component = system.ColliderOf(id);
        if (component && IsOwnCollider(component->GetTransform())) continue;
        ObstacleBounds bounds;
        ShapeBounds(collider.Shape(), collider.Position(), collider.Rotation(), bounds.lo, bounds.hi);
        // grown by the swept sphere, so the casts' centre line stands for the whole sphere
        bounds.lo -= Vector3(radius + GATHER_SLACK);
        bounds.hi += Vector3(radius + GATHER_SLACK);
        nearby_.push_back(bounds);
    }
}

bool SteeringSensor::MayHitObstacle(const Vector3& origin, const Vector3& direction) const {
    for (const ObstacleBounds& b : nearby_)
        if (SegmentMeetsBox(origin, direction, settings_.senseLength, b.lo, b.hi)) return true;
    return false;
}

void SteeringSensor::AddSeparation(const Vector3& origin, std::vector<float>& danger) const {
    if (settings_.separationRadius <= 0.f || settings_.separationWeight <= 0.f) return;

    // agents: the listed ones, then the bodies (or objects) of colliders on the separation
    // layers in query order; a ragdoll's several bodies do no harm, as the nearest one decides
    std::vector<const Transform*> others;
    auto addOther = [&](const Transform* t) {
        if (!t || IsOwnCollider(t)) return;
        if (std::find(others.begin(), others.end(), t) == others.end()) others.push_back(t);
    };
    for (const Handle<Transform>& h : agents_)
        addOther(h.Get());
    if (settings_.separationLayerMask != 0 && PhysicsSystem::Current()) {
        for (Collider* c :
             Physics::OverlapSphere(origin, settings_.separationRadius, settings_.separationLayerMask,
                                    QueryTriggerInteraction::Ignore))
            addOther(c->AttachedRigidbody() ? c->AttachedRigidbody()->GetTransform() : c->GetTransform());
    }

    // each other agent is a disc of two agent radii plus a little room around its position: a
    // slot whose line passes through the disc is as dangerous as the disc is near along it
    const int n = settings_.directionCount;
    const float reach = 2.f * settings_.agentRadius + SEPARATION_ROOM;
    for (const Transform* other : others) {
        Vector3 offset = Flat(other->Position() - GetTransform()->Position());
        float distance = glm::length(offset);
        if (distance >= settings_.separationRadius + reach || distance < TINY) continue;
        for (int i = 0; i < n; ++i) {
            Vector3 dir = SlotDirection(i);
            float along = glm::dot(offset, dir);
            if (along <= 0.f) continue;
            float across2 = distance * distance - along * along;
            float hit;
            if (distance < reach)
                hit = 0.f; // already too close: every slot toward it is blocked
            else if (across2 < reach * reach)
                hit = along - std::sqrt(reach * reach - across2);
            else
                continue;
            float d = settings_.separationWeight * (1.f - std::max(hit, 0.f) / settings_.separationRadius);
            size_t slot = static_cast<size_t>(i);
            danger[slot] = std::max(danger[slot], Mathf::Clamp01(d));
        }
    }
}

Vector3 SteeringSensor::Evaluate() {
    if (!GetGameObject()) {
        Log::Warning("STEERING: GetSteering on a sensor that is not attached to an object");
        return Vector3(0);
    }
    const int n = settings_.directionCount;
    const size_t count = static_cast<size_t>(n);
    if (slotDirections_.size() != count) BuildSlotDirections();
    Vector3 position = GetTransform()->Position();
    Vector3 toDestination = Flat(destination_ - position);
    float distance = glm::length(toDestination);
    if (distance <= std::max(settings_.arrivalRadius, TINY)) {
        interest_.assign(count, 0.f);
        danger_.assign(count, 0.f);
        steering_ = Vector3(0);
        smoothFrame_ = Time::FrameCount();
        frameStart_ = steering_;
        return steering_;
    }
    Vector3 goal = toDestination / distance;

    // 1. obstacle casts, once per physics step (or per pulse) unless the agent moved
    Vector3 origin = position + Vector3(0, settings_.senseHeight, 0);
    float sinceCasts = Time::FixedTime() - castFixedTime_;
    bool fresh = castValid_ && hitDistance_.size() == count &&
                 (sinceCasts == 0.f ||
                  (sinceCasts > 0.f && sinceCasts + PULSE_SLACK < settings_.senseIntervalSeconds)) &&
                 glm::length(origin - castOrigin_) <= settings_.recastDistance;
    if (!fresh) {
        SenseObstacles(origin);
        castFixedTime_ = Time::FixedTime();
        castOrigin_ = origin;
        castValid_ = true;
    }

    // 2. danger: near hits are dangerous, hits beyond the destination are not
    std::vector<float>& raw = rawDanger_;
    raw.assign(count, 0.f);
    for (size_t i = 0; i < count; ++i) {
        float hit = hitDistance_[i];
        if (hit >= settings_.senseLength || hit >= distance) continue;
        raw[i] = std::pow(1.f - hit / settings_.senseLength, settings_.dangerFalloff);
    }
    danger_.assign(count, 0.f);
    for (size_t i = 0; i < count; ++i) {
        float left = raw[(i + count - 1) % count];
        float right = raw[(i + 1) % count];
        danger_[i] = std::max(raw[i], settings_.dangerSpread * std::max(left, right));
    }
    AddSeparation(origin, danger_);

    // 3. interest toward the destination, with a bonus along the heading the frame started with
    Vector3 heading = smoothFrame_ == Time::FrameCount() ? frameStart_ : steering_;
    interest_.assign(count, 0.f);
    std::vector<float>& score = score_;
    score.assign(count, 0.f);
    for (size_t i = 0; i < count; ++i) {
        Vector3 dir = SlotDirection(static_cast<int>(i));
        interest_[i] = std::pow(0.5f * (1.f + glm::dot(dir, goal)), settings_.interestExponent);
        float keep = 1.f + settings_.keepMovingBias * std::max(0.f, glm::dot(dir, heading));
        score[i] = interest_[i] * keep * (1.f - danger_[i]);
    }

    // 4. mask the dangerous slots (where all are, those clearly worse than the safest one);
    // take the best of the rest, on the side of the current detour while there is one
    float safest = *std::min_element(danger_.begin(), danger_.end());
    float limit = std::max(settings_.dangerThreshold, safest + settings_.dangerTolerance);
    float goalAngle = std::atan2(goal.x, goal.z);
    int goalSlot = static_cast<int>(std::lround(goalAngle / (2.f * Mathf::PI) * static_cast<float>(n)));
    goalSlot = ((goalSlot % n) + n) % n;
    bool blocked = danger_[static_cast<size_t>(goalSlot)] > limit;
    if (!blocked || !settings_.commitToDetour) detourSide_ = 0;
    auto pick = [&](int side) {
        int found = -1;
        float foundAcross = 0.f;
        for (size_t i = 0; i < count; ++i) {
            if (danger_[i] > limit) continue;
            // which side of the destination's direction the slot lies on (+ right, - left)
            Vector3 dir = SlotDirection(static_cast<int>(i));
            float across = goal.z * dir.x - goal.x * dir.z;
            if (side != 0 && across * static_cast<float>(side) < -TINY) continue;
            // equal scores go to the slot further right, so two agents meeting head on both keep
            // to their right and pass instead of mirroring each other
            float margin = found < 0 ? 0.f : score[i] - score[static_cast<size_t>(found)];
            if (found < 0 || margin > TIE || (margin >= -TIE && across > foundAcross)) {
                found = static_cast<int>(i);
                foundAcross = across;
            }
        }
        return found;
    };
    int best = pick(detourSide_);
    if (best < 0 && detourSide_ != 0) best = pick(0); // that side closed up: either will do
    // every unmasked slot points straight away from the destination: the safest one wins
    if (best < 0 || score[static_cast<size_t>(best)] <= 0.f)
        best = static_cast<int>(std::min_element(danger_.begin(), danger_.end()) - danger_.begin());
    if (blocked && settings_.commitToDetour) {
        Vector3 dir = SlotDirection(best);
        float across = goal.z * dir.x - goal.x * dir.z;
        if (std::abs(across) > TINY) detourSide_ = across > 0.f ? 1 : -1;
    }

    // 5. a parabola through the best slot and its neighbours puts the peak between samples
    float s0 = score[static_cast<size_t>(best)];
    float sl = score[(static_cast<size_t>(best) + count - 1) % count];
    float sr = score[(static_cast<size_t>(best) + 1) % count];
    float curvature = sl - 2.f * s0 + sr;
    float offset = curvature < -TINY ? Mathf::Clamp(0.5f * (sl - sr) / curvature, -0.5f, 0.5f) : 0.f;
    float angle = 2.f * Mathf::PI * (static_cast<float>(best) + offset) / static_cast<float>(n);
    Vector3 chosen(std::sin(angle), 0.f, std::cos(angle));

    steering_ = Smooth(chosen);
    return steering_;
}

Vector3 SteeringSensor::Smooth(const Vector3& raw) {
    // every call in one frame starts from the output the frame began with
    int64_t frame = Time::FrameCount();
    if (frame != smoothFrame_) {
        smoothFrame_ = frame;
        frameStart_ = steering_;
    }
    float dt = Time::DeltaTime();
    if (settings_.smoothingSeconds <= 0.f || glm::length(frameStart_) < TINY || dt <= 0.f) return raw;
    float t = 1.f - std::exp(-dt / settings_.smoothingSeconds);
    Vector3 blended = frameStart_ + (raw - frameStart_) * t;
    float length = glm::length(blended);
    // a reversal passes through zero: take the new choice at once rather than stall
    if (length < 0.1f) return raw;
    return blended / length;
}

} // namespace platform
