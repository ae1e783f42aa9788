#pragma once
// Transform: position, rotation and scale of a GameObject relative to its parent, and the
// hierarchy itself (parent and children in order).

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <string_view>

namespace platform {

class Transform final : public Component {
    PLATFORM_COMPONENT(Transform)

    Transform() = default;
    Transform(const Transform&) = default;
    ~Transform() override;

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Moved();
    }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = glm::normalize(q);
        Moved();
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Moved();
    }
    /// Local rotation as Euler angles in degrees.
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& deg);

    /// World position.
    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    /// World rotation.
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    /// World rotation as Euler angles in degrees.
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& deg);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    /// World scale, ignoring any shear from rotated parents.
    Vector3 LossyScale() const;

    /// World direction of the local +Z axis.
    Vector3 Forward() const;
    /// Turns the object so that its +Z points along the direction.
    void SetForward(const Vector3& direction);
    Vector3 Right() const;
    Vector3 Up() const;

    /// Matrix from local space to world space.
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    /// World pose of a pose given in this transform's space: the point as TransformPoint turns
    /// it, and Rotation() * rotation normalized.
    void TransformPose(const Vector3& p, const Quaternion& rotation, Vector3& worldPosition,
                       Quaternion& worldRotation) const;
    /// TransformPose of many poses, each given in its own transform's space: worldPositions[i]
    /// and worldRotations[i] get the very bits transforms[i]->TransformPose(points[i],
    /// rotations[i], ...) gives. Worked in passes over all of them (the transforms' world poses
    /// first, then the poses, four at a time), so that one pose's chain of products, roots and
    /// divisions overlaps the next one's; list parents before their children, so that each world
    /// pose is worked out from the one just before. A null transform's outputs are left as they are.
    static void TransformPoses(const Transform* const* transforms, const Vector3* points,
                               const Quaternion* rotations, int count, Vector3* worldPositions,
                               Quaternion* worldRotations);
    Vector3 InverseTransformPoint(const Vector3& p) const;
    /// Rotates a direction (no scale).
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;

    /// Moves by a world-space offset.
    void Translate(const Vector3& worldOffset) { SetPosition(Position() + worldOffset); }
    /// Rotates by Euler angles in degrees around the local axes.
    void Rotate(const Vector3& eulerDeg) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDeg)); }
    /// Turns the +Z axis toward a world point.
    void LookAt(const Vector3& worldPoint, const Vector3& up = Axis::up);

    /// The parent transform, or null for a root object.
    Transform* Parent() const { return links_.parent; }
    /// Moves this object under another (null makes it a root of its scene). With
    /// worldPositionStays the world pose is kept, otherwise the local pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    /// The child at an index, or null when out of range.
    Transform* GetChild(int index) const;
    /// A descendant by name or by a path of names ("Hips/Spine/Head"); null when missing.
    Transform* Find(std::string_view path) const;
    /// Position among the parent's children.
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    /// The topmost transform of this hierarchy.
    Transform* Root() const;
    bool IsChildOf(const Transform* other) const;

private:
    friend class GameObject;

    /// The world pose worked out from the parents, kept until this transform or one above it
    /// changes. Invalid here means invalid in every descendant too, since a child is worked out
    /// from its parent's. A copy (a cloned object) works out its own. Where no scale from the
    /// root down differs from 1 (a skeleton), the pose is a position and a rotation, each child's
    /// the parent's turned and moved, and the matrix is made only when asked for; anywhere
    /// else the matrices are multiplied down.
    struct WorldCache {
        // the flags first and the matrix last: a rigid pose is read from the first 32 bytes
        bool valid = false;
        bool unscaled = true;    ///< every scale from the root down is exactly 1
        bool haveMatrix = false; ///< matrix is worked out (always so unless unscaled)
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1};
        Matrix4x4 matrix{1.f};
        WorldCache() = default;
        WorldCache(const WorldCache&) {}
        WorldCache& operator=(const WorldCache&) {
            valid = false;
            return *this;
        }
    };
    /// The transforms above and below this one, kept beside the GameObjects' own hierarchy so
    /// that working out and dropping world poses never leaves the transforms. The children are
    /// in no particular order (GameObject::Children() has the order). A copy is linked anew
    /// wherever its object is put.
    struct Links {
        Transform* parent = nullptr;
        Transform* firstChild = nullptr;
        Transform* nextSibling = nullptr;
        Links() = default;
        Links(const Links&) {}
        Links& operator=(const Links&) = delete;
    };

    const WorldCache& Cached() const { return cache_.valid ? cache_ : Refresh(); }
    /// Works out the world pose from the parent's (and the parent's first, when it is not kept).
    const WorldCache& Refresh() const;
    /// Works out the world pose from a parent's kept one when both are unscaled; false (and
    /// nothing kept) when either is scaled.
    bool RefreshRigid(const WorldCache& above) const;
    /// The kept world matrix, made from the pose first when the pose is unscaled.
    const Matrix4x4& WorldMatrix() const;
    /// The poses of TransformPoses at the given slots in four unscaled kept frames, worked on
    /// as one lane per frame.
    static void RigidPoses(const WorldCache* const (&frames)[4], const int (&slots)[4], const Vector3* points,
                           const Quaternion* rotations, Vector3* worldPositions, Quaternion* worldRotations);
    /// A point given in the space a kept world pose describes, in world space.
    static Vector3 PointIn(const WorldCache& frame, const Vector3& p);
    /// Called after the local pose or the parent changed: drops the kept world poses below.
    void Moved() {
        if (cache_.valid) ForgetWorldPoses();
    }
    void ForgetWorldPoses();
    /// Links this transform under its object's parent's transform (none for a root), after the
    /// object changed parents or got this transform.
    void LinkToParentObject();
    void Unlink();
    /// Unlinks every child at once (they become roots as far as the links go).
    void ReleaseChildren();

    Links links_;
    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    mutable WorldCache cache_;
};

} // namespace platform
