/*
 * Holds a list of weighted spheres and reduces it to a look-at point, a box and a radius.
 * Positions are read from the transforms at each query and nothing is cached, so results follow
 * the members as they move. The measuring methods skip entries that fail Counts, which lets dead
 * or zero-weight ones stay in targets_ without effect. In the default mode Center comes from
 * BoundingBox, and Radius then measures outward from that centre.
 */
#include "platform/camera/CameraTargetGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <string>

namespace platform {

namespace {
// The name of a component's object, for log lines.
inline std::string NameOf(const Component* c) {
    return c->GetGameObject() ? c->GetGameObject()->Name() : std::string("?");
}
} // namespace

// The handle is tested before anything else, and callers dereference target only after this
// returns true.
bool CameraTargetGroup::Counts(const CameraTarget& t) {
    return t.target && t.weight > 0.f;
}

Vector3 CameraTargetGroup::OwnPosition() const {
    return GetTransform() ? GetTransform()->Position() : Vector3(0.f);
}

void CameraTargetGroup::AddMember(Transform* target, float weight, float radius) {
    if (!target) {
        Log::Warning("CAMERA: AddMember on target group '" + NameOf(this) +
                     "' with no transform; nothing added");
        return;
    }
    int index = FindMember(target);
    if (index >= 0) {
        // With 0 as the first argument, std::max also turns a NaN weight into 0, so the member is
        // ignored instead of spoiling the average.
        targets_[static_cast<size_t>(index)].weight = std::max(0.f, weight);
        targets_[static_cast<size_t>(index)].radius = std::max(0.f, radius);
        return;
    }
    targets_.push_back({Handle<Transform>(target), std::max(0.f, weight), std::max(0.f, radius)});
}

bool CameraTargetGroup::RemoveMember(Transform* target) {
    int index = target ? FindMember(target) : -1;
    if (index < 0) return false;
    // Erasing keeps the order of the rest but shifts later members down, so indices obtained
    // earlier from FindMember go stale.
    targets_.erase(targets_.begin() + index);
    return true;
}

bool CameraTargetGroup::UpdateMember(Transform* target, float weight, float radius) {
    int index = target ? FindMember(target) : -1;
    if (index < 0) {
        Log::Warning("CAMERA: UpdateMember on target group '" + NameOf(this) +
                     "' for an object that is not a member");
        return false;
    }
    targets_[static_cast<size_t>(index)].weight = std::max(0.f, weight);
    targets_[static_cast<size_t>(index)].radius = std::max(0.f, radius);
    return true;
}

int CameraTargetGroup::FindMember(const Transform* target) const {
    // Without this guard a null argument could match a member whose handle has gone empty.
    if (!target) return -1;
    for (size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].target.Get() == target) return static_cast<int>(i);
    return -1;
}

void CameraTargetGroup::PruneDestroyed() {
    std::erase_if(targets_, [](const CameraTarget& t) { return !t.target; });
}

bool CameraTargetGroup::IsEmpty() const {
    return ActiveMemberCount() == 0;
}

int CameraTargetGroup::ActiveMemberCount() const {
    return static_cast<int>(std::count_if(targets_.begin(), targets_.end(), Counts));
}

CameraBounds CameraTargetGroup::BoundingBox() const {
    bool any = false;
    CameraBounds box;
    for (const CameraTarget& t : targets_) {
        if (!Counts(t)) continue;
        Vector3 p = t.target->Position();
        Vector3 r(t.radius);
        // The first counted member seeds the box; growing the default zero box would pull in the
        // world origin.
        if (!any) {
            box = {p - r, p + r};
            any = true;
        } else {
            box.min = glm::min(box.min, p - r);
            box.max = glm::max(box.max, p + r);
        }
    }
    if (!any) {
        Vector3 own = OwnPosition();
        return {own, own};
    }
    return box;
}

// Members at x = 0 (radius 1) and x = 10 (radius 3) give a box from -1 to 13; around its centre 6
// both reach 7.
float CameraTargetGroup::RadiusAround(const Vector3& point) const {
    float radius = 0.f;
    for (const CameraTarget& t : targets_)
        if (Counts(t)) radius = std::max(radius, Vec::Distance(point, t.target->Position()) + t.radius);
    return radius;
}

CameraSphere CameraTargetGroup::BoundingSphere() const {
    Vector3 center = BoundingBox().Center();
    return {center, RadiusAround(center)};
}

Vector3 CameraTargetGroup::Center() const {
    if (centerMode_ == GroupCenterMode::BoundingBoxCenter) return BoundingBox().Center();
    // weighted average of the positions
    Vector3 sum(0.f);
    float weights = 0.f;
    for (const CameraTarget& t : targets_) {
        if (!Counts(t)) continue;
        sum += t.target->Position() * t.weight;
        weights += t.weight;
    }
    // Radii play no part here: weights 1 and 3 at x = 0 and 10 give 30 / 4 = 7.5.
    return weights > 0.f ? sum / weights : OwnPosition();
}

float CameraTargetGroup::Radius() const {
    return RadiusAround(Center());
}

} // namespace platform
