#pragma once
// CameraTargetGroup: the set of objects a camera keeps in view. Each member is a transform
// with a weight and a radius (the size of the thing around its position). Members with weight
// 0 are kept but ignored; destroyed members are ignored at once and dropped from the list on
// the group's next frame. The group offers the box and sphere that hold every weighted member.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <vector>

namespace platform {

class Transform;

/// One member of a target group.
struct CameraTarget {
    /// What to follow; empty once the object is destroyed.
    Handle<Transform> target;
    /// Importance, 0 or more: 0 ignores the member, bigger pulls the group average harder.
    float weight = 1.f;
    /// Radius in world units of the sphere around the position that must stay in view.
    float radius = 1.f;
};

/// An axis-aligned box in world space.
struct CameraBounds {
    Vector3 min{0.f};
    Vector3 max{0.f};
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
};

/// A sphere in world space.
struct CameraSphere {
    Vector3 center{0.f};
    float radius = 0.f;
};

/// Which point of the group the camera looks at.
enum class GroupCenterMode {
    BoundingBoxCenter, ///< the middle of the box around every weighted member (default)
    WeightedAverage,   ///< the weighted average of the weighted members' positions
};

class CameraTargetGroup : public Component {
    PLATFORM_COMPONENT(CameraTargetGroup)

public:
    /// Adds a member, or updates the weight and radius of one already in the group; a null
    /// transform is refused with a warning, negative weights and radii are taken as 0.
    void AddMember(Transform* target, float weight, float radius);
    /// Removes a member; false when it was not in the group.
    bool RemoveMember(Transform* target);
    /// Changes a member's weight and radius; false (with a warning) when it is not in the group.
    bool UpdateMember(Transform* target, float weight, float radius);
    /// The index of a member in Targets(), or -1.
    int FindMember(const Transform* target) const;
    /// Removes every member.
    void Clear() { targets_.clear(); }
    /// Every member in the order added (destroyed ones until the next frame prunes them).
    const std::vector<CameraTarget>& Targets() const { return targets_; }
    /// Drops the members whose object was destroyed (the group does this every frame).
    void PruneDestroyed();

    /// True when no living member has a weight above 0: there is nothing to look at.
    bool IsEmpty() const;
    /// How many living members have a weight above 0.
    int ActiveMemberCount() const;
    /// The box around every weighted member's sphere; a zero box at the group's own position when empty.
    CameraBounds BoundingBox() const;
    /// The sphere around the box centre that holds every weighted member's sphere.
    CameraSphere BoundingSphere() const;
    /// The point to look at, as CenterMode says; the group's own position when empty.
    Vector3 Center() const;
    /// The radius around Center() that holds every weighted member's sphere (0 when empty).
    float Radius() const;
    /// The radius around any point that holds every weighted member's sphere (0 when empty).
    float RadiusAround(const Vector3& point) const;

    /// How the centre is chosen; the bounding-box centre by default.
    GroupCenterMode CenterMode() const { return centerMode_; }
    /// Sets how the centre is chosen.
    void SetCenterMode(GroupCenterMode mode) { centerMode_ = mode; }

    void Update() override { PruneDestroyed(); }

private:
    // a member that counts: alive and weighted
    static bool Counts(const CameraTarget& t);
    // where the group itself stands, for an empty group
    Vector3 OwnPosition() const;
    std::vector<CameraTarget> targets_;
    GroupCenterMode centerMode_ = GroupCenterMode::BoundingBoxCenter;
};

} // namespace platform
