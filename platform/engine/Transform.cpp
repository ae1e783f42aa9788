#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstddef>
#include <cstring>

namespace platform {

Vector3 Transform::LocalEulerAngles() const { return Quat::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& deg) {
    localRotation_ = Quat::Euler(deg);
    Moved();
}

namespace {

// Four floats worked on at once. Every lane goes through the same operations in the same order
// as glm's scalar code for the same product, so the results match it bit for bit: there are
// only fewer instructions (no fused multiply-add on the targets we build for).
typedef float Lanes __attribute__((vector_size(16)));
static_assert(sizeof(Vector4) == sizeof(Lanes) && sizeof(Quaternion) == sizeof(Lanes));

Lanes Load(const void* floats) {
    Lanes lanes;
    std::memcpy(&lanes, floats, sizeof lanes);
    return lanes;
}
Lanes Splat(float f) { return Lanes{f, f, f, f}; }

/// Four vectors' first, second, third and fourth floats, each in one vector.
void Transpose(const Lanes (&in)[4], Lanes& first, Lanes& second, Lanes& third, Lanes& fourth) {
    const Lanes low01 = __builtin_shufflevector(in[0], in[1], 0, 4, 1, 5);
    const Lanes low23 = __builtin_shufflevector(in[2], in[3], 0, 4, 1, 5);
    const Lanes high01 = __builtin_shufflevector(in[0], in[1], 2, 6, 3, 7);
    const Lanes high23 = __builtin_shufflevector(in[2], in[3], 2, 6, 3, 7);
    first = __builtin_shufflevector(low01, low23, 0, 1, 4, 5);
    second = __builtin_shufflevector(low01, low23, 2, 3, 6, 7);
    third = __builtin_shufflevector(high01, high23, 0, 1, 4, 5);
    fourth = __builtin_shufflevector(high01, high23, 2, 3, 6, 7);
}

/// glm's a * b, with b given as its four columns.
void MultiplyColumns(const Matrix4x4& a, const float (&b)[4][4], Matrix4x4& out) {
    const Lanes a0 = Load(&a[0]), a1 = Load(&a[1]), a2 = Load(&a[2]), a3 = Load(&a[3]);
    for (int i = 0; i < 4; ++i) {
        const Lanes column = a0 * Splat(b[i][0]) + a1 * Splat(b[i][1]) + a2 * Splat(b[i][2]) + a3 * Splat(b[i][3]);
        std::memcpy(&out[i], &column, sizeof column);
    }
}

/// glm's Vector3(m * Vector4(p, 1)), which sums the columns two by two.
Vector3 MatrixPoint(const Matrix4x4& m, const Vector3& p) {
    const Lanes r = (Load(&m[0]) * Splat(p.x) + Load(&m[1]) * Splat(p.y)) +
                    (Load(&m[2]) * Splat(p.z) + Load(&m[3]) * Splat(1.f));
    return Vector3(r[0], r[1], r[2]);
}

/// The columns of translate * rotate * scale: the rotation as glm's mat4_cast builds it, its
/// columns scaled (their zero bottom row too), the position last.
void ComposeColumns(const Vector3& p, const Quaternion& q, const Vector3& s, float (&out)[4][4]) {
    const float qxx = q.x * q.x, qyy = q.y * q.y, qzz = q.z * q.z;
    const float qxz = q.x * q.z, qxy = q.x * q.y, qyz = q.y * q.z;
    const float qwx = q.w * q.x, qwy = q.w * q.y, qwz = q.w * q.z;
    const float columns[4][4] = {
        {(1.f - 2.f * (qyy + qzz)) * s.x, (2.f * (qxy + qwz)) * s.x, (2.f * (qxz - qwy)) * s.x, 0.f * s.x},
        {(2.f * (qxy - qwz)) * s.y, (1.f - 2.f * (qxx + qzz)) * s.y, (2.f * (qyz + qwx)) * s.y, 0.f * s.y},
        {(2.f * (qxz + qwy)) * s.z, (2.f * (qyz - qwx)) * s.z, (1.f - 2.f * (qxx + qyy)) * s.z, 0.f * s.z},
        {p.x, p.y, p.z, 1.f}};
    std::memcpy(out, columns, sizeof columns);
}

/// A point moved by a unit rotation and then by a translation: t + q * p, with q * p as glm
/// works it out (p + 2 (w (u x p) + u x (u x p)), u the rotation's axis part).
[[gnu::always_inline]] inline Vector3 RigidPoint(const Vector3& t, const Quaternion& q, const Vector3& p) {
    const Lanes u = Load(&q); // x, y, z, w: the w lane drops out of the cross products
    Lanes v = Lanes{p.x, p.y, p.z, 0.f};
    const Lanes uYZX = __builtin_shufflevector(u, u, 1, 2, 0, 3), uZXY = __builtin_shufflevector(u, u, 2, 0, 1, 3);
    const Lanes uv = uYZX * __builtin_shufflevector(v, v, 2, 0, 1, 3) - uZXY * __builtin_shufflevector(v, v, 1, 2, 0, 3);
    const Lanes uuv = uYZX * __builtin_shufflevector(uv, uv, 2, 0, 1, 3) - uZXY * __builtin_shufflevector(uv, uv, 1, 2, 0, 3);
    v += (uv * Splat(q.w) + uuv) * Splat(2.f);
    return Vector3(t.x + v[0], t.y + v[1], t.z + v[2]);
}

/// glm's quaternion product p * q (lanes x, y, z, w as glm keeps them).
[[gnu::always_inline]] inline Lanes Product(const Quaternion& p, const Quaternion& q) {
    const Lanes pl = Load(&p), ql = Load(&q);
    const Lanes t1 = Splat(p.w) * ql;
    const Lanes t2 = __builtin_shufflevector(pl, pl, 0, 1, 2, 0) * __builtin_shufflevector(ql, ql, 3, 3, 3, 0);
    const Lanes t3 = __builtin_shufflevector(pl, pl, 1, 2, 0, 1) * __builtin_shufflevector(ql, ql, 2, 0, 1, 1);
    const Lanes t4 = __builtin_shufflevector(pl, pl, 2, 0, 1, 2) * __builtin_shufflevector(ql, ql, 1, 2, 0, 2);
    // the w lane subtracts where the others add: a + b * -1 is a - b exactly
    const Lanes sign = {1.f, 1.f, 1.f, -1.f};
    return (t1 + t2 * sign) + t3 * sign - t4;
}

/// glm::normalize of a quaternion in lanes: its length summed as glm's dot sums it.
[[gnu::always_inline]] inline Quaternion Normalized(const Lanes& q) {
    const Lanes squares = q * q;
    const float length = std::sqrt((squares[3] + squares[0]) + (squares[1] + squares[2]));
    if (length <= 0.f) return Quaternion(1, 0, 0, 0);
    const Lanes unit = q * Splat(1.f / length);
    Quaternion out;
    std::memcpy(&out, &unit, sizeof out);
    return out;
}

} // namespace

// inline: every world pose read or worked out turns a point
[[gnu::always_inline]] inline Vector3 Transform::PointIn(const WorldCache& frame, const Vector3& p) {
    return frame.unscaled ? RigidPoint(frame.position, frame.rotation, p) : MatrixPoint(frame.matrix, p);
}

// inline: every world pose down a skeleton is worked out here
[[gnu::always_inline]] inline bool Transform::RefreshRigid(const WorldCache& above) const {
    if (!above.unscaled || !(localScale_ == Vector3(1.f))) return false;
    // rigid all the way up: the parent's pose turns and moves the local one
    cache_.position = RigidPoint(above.position, above.rotation, localPosition_);
    cache_.rotation = Normalized(Product(above.rotation, localRotation_));
    cache_.scale = Vector3(1.f);
    cache_.unscaled = true;
    cache_.haveMatrix = false;
    cache_.valid = true;
    return true;
}

const Transform::WorldCache& Transform::Refresh() const {
    const Transform* parent = Parent();
    const WorldCache* above = parent ? &parent->Cached() : nullptr;
    if (above && RefreshRigid(*above)) return cache_;
    const bool unitScale = localScale_ == Vector3(1.f);
    if (above) {
        // scaled here or above: the local matrix multiplied onto the parent's
        float local[4][4];
        ComposeColumns(localPosition_, localRotation_, localScale_, local);
        const Matrix4x4& parentMatrix = parent->WorldMatrix();
        MultiplyColumns(parentMatrix, local, cache_.matrix);
        // the position as Position() works it out before this is kept
        cache_.position = PointIn(*above, localPosition_);
        cache_.rotation = Normalized(Product(above->rotation, localRotation_));
        cache_.scale = above->scale * localScale_;
        cache_.unscaled = false;
        cache_.haveMatrix = true;
    } else {
        cache_.position = localPosition_;
        cache_.rotation = localRotation_;
        cache_.scale = localScale_;
        cache_.unscaled = unitScale;
        cache_.haveMatrix = !unitScale;
        if (!unitScale) {
            float local[4][4];
            ComposeColumns(localPosition_, localRotation_, localScale_, local);
            std::memcpy(&cache_.matrix, local, sizeof local);
        }
    }
    cache_.valid = true;
    return cache_;
}

const Matrix4x4& Transform::WorldMatrix() const {
    const WorldCache& world = Cached();
    if (!world.haveMatrix) {
        float columns[4][4];
        ComposeColumns(world.position, world.rotation, world.scale, columns);
        std::memcpy(&cache_.matrix, columns, sizeof columns);
        cache_.haveMatrix = true;
    }
    return cache_.matrix;
}

void Transform::ForgetWorldPoses() {
    cache_.valid = false;
    for (Transform* child = links_.firstChild; child; child = child->links_.nextSibling)
        child->Moved();
}

Transform::~Transform() {
    Unlink();
    ReleaseChildren();
}

void Transform::ReleaseChildren() {
    for (Transform* child = links_.firstChild; child;) {
        Transform* next = child->links_.nextSibling;
        child->links_.parent = nullptr;
        child->links_.nextSibling = nullptr;
        child = next;
    }
    links_.firstChild = nullptr;
}

void Transform::Unlink() {
    Transform* parent = links_.parent;
    if (!parent) return;
    for (Transform** at = &parent->links_.firstChild; *at; at = &(*at)->links_.nextSibling)
        if (*at == this) {
            *at = links_.nextSibling;
            break;
        }
    links_.parent = nullptr;
    links_.nextSibling = nullptr;
}

void Transform::LinkToParentObject() {
    GameObject* go = GetGameObject();
    Transform* parent = go && go->parent_ ? go->parent_->transform_ : nullptr;
    if (parent == links_.parent) return;
    Unlink();
    links_.parent = parent;
    if (parent) {
        links_.nextSibling = parent->links_.firstChild;
        parent->links_.firstChild = this;
    }
}

Matrix4x4 Transform::LocalToWorldMatrix() const { return WorldMatrix(); }

Matrix4x4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Transform::Position() const {
    if (cache_.valid) return cache_.position;
    // from the parent's pose alone: this transform's rotation is not needed for it
    const Transform* parent = Parent();
    if (!parent) return localPosition_;
    return PointIn(parent->Cached(), localPosition_);
}

void Transform::SetPosition(const Vector3& p) {
    Transform* parent = Parent();
    localPosition_ = parent ? Vector3(parent->WorldToLocalMatrix() * Vector4(p, 1.f)) : p;
    Moved();
}

Quaternion Transform::Rotation() const { return Cached().rotation; }

void Transform::SetRotation(const Quaternion& q) {
    Transform* parent = Parent();
    localRotation_ = glm::normalize(parent ? glm::inverse(parent->Rotation()) * q : q);
    Moved();
}

Vector3 Transform::EulerAngles() const { return Quat::EulerAngles(Rotation()); }
void Transform::SetEulerAngles(const Vector3& deg) { SetRotation(Quat::Euler(deg)); }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::LossyScale() const { return Cached().scale; }

Vector3 Transform::Forward() const { return Rotation() * Axis::forward; }
Vector3 Transform::Right() const { return Rotation() * Axis::right; }
Vector3 Transform::Up() const { return Rotation() * Axis::up; }
void Transform::SetForward(const Vector3& direction) { SetRotation(Quat::LookRotation(direction)); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return PointIn(Cached(), p);
}

void Transform::TransformPose(const Vector3& p, const Quaternion& rotation, Vector3& worldPosition,
                              Quaternion& worldRotation) const {
    const WorldCache& world = Cached();
    worldPosition = PointIn(world, p);
    worldRotation = Normalized(Product(world.rotation, rotation));
}

void Transform::TransformPoses(const Transform* const* transforms, const Vector3* points, const Quaternion* rotations,
                               int count, Vector3* worldPositions, Quaternion* worldRotations) {
    // the world poses first, each from its parent's, which comes before it
    for (int i = 0; i < count; ++i) {
        const Transform* t = transforms[i];
        if (!t || t->cache_.valid) continue;
        const Transform* parent = t->links_.parent;
        if (!parent || !parent->cache_.valid || !t->RefreshRigid(parent->cache_)) t->Refresh();
    }
    // then the poses: in unscaled frames four at a time, in the others one by one
    const WorldCache* frames[4];
    int slots[4];
    int filled = 0;
    for (int i = 0; i < count; ++i) {
        const Transform* t = transforms[i];
        if (!t) continue;
        if (!t->cache_.unscaled) {
            t->TransformPose(points[i], rotations[i], worldPositions[i], worldRotations[i]);
            continue;
        }
        frames[filled] = &t->cache_;
        slots[filled] = i;
        if (++filled == 4) {
            RigidPoses(frames, slots, points, rotations, worldPositions, worldRotations);
            filled = 0;
        }
    }
    if (filled == 0) return;
    // the last few: the spare lanes repeat the last pose
    for (int k = filled; k < 4; ++k) {
        frames[k] = frames[filled - 1];
        slots[k] = slots[filled - 1];
    }
    RigidPoses(frames, slots, points, rotations, worldPositions, worldRotations);
}

void Transform::RigidPoses(const WorldCache* const (&frames)[4], const int (&slots)[4], const Vector3* points,
                           const Quaternion* rotations, Vector3* worldPositions, Quaternion* worldRotations) {
    // a frame's position and rotation are read as one run of floats
    static_assert(offsetof(WorldCache, rotation) == offsetof(WorldCache, position) + sizeof(Vector3));
    // (written out lane by lane: as loops they went through the stack)
    Lanes frameX, frameY, frameZ, frameRest, u[4], p[3], r[4];
    Transpose({Load(&frames[0]->position), Load(&frames[1]->position), Load(&frames[2]->position),
               Load(&frames[3]->position)},
              frameX, frameY, frameZ, frameRest);
    Transpose({Load(&frames[0]->rotation), Load(&frames[1]->rotation), Load(&frames[2]->rotation),
               Load(&frames[3]->rotation)},
              u[0], u[1], u[2], u[3]);
    Transpose({Load(&rotations[slots[0]]), Load(&rotations[slots[1]]), Load(&rotations[slots[2]]),
               Load(&rotations[slots[3]])},
              r[0], r[1], r[2], r[3]);
    const Vector3 &p0 = points[slots[0]], &p1 = points[slots[1]], &p2 = points[slots[2]], &p3 = points[slots[3]];
    p[0] = Lanes{p0.x, p1.x, p2.x, p3.x};
    p[1] = Lanes{p0.y, p1.y, p2.y, p3.y};
    p[2] = Lanes{p0.z, p1.z, p2.z, p3.z};
    // RigidPoint: p + 2 (w (u x p) + u x (u x p)), then the frame's position added
    const Lanes uv[3] = {u[1] * p[2] - u[2] * p[1], u[2] * p[0] - u[0] * p[2], u[0] * p[1] - u[1] * p[0]};
    const Lanes uuv[3] = {u[1] * uv[2] - u[2] * uv[1], u[2] * uv[0] - u[0] * uv[2], u[0] * uv[1] - u[1] * uv[0]};
    const Lanes two = Splat(2.f);
    const Lanes x = frameX + (p[0] + (uv[0] * u[3] + uuv[0]) * two);
    const Lanes y = frameY + (p[1] + (uv[1] * u[3] + uuv[1]) * two);
    const Lanes z = frameZ + (p[2] + (uv[2] * u[3] + uuv[2]) * two);
    // Product(frame rotation, r) as glm sums each component
    const Lanes qx = ((u[3] * r[0] + u[0] * r[3]) + u[1] * r[2]) - u[2] * r[1];
    const Lanes qy = ((u[3] * r[1] + u[1] * r[3]) + u[2] * r[0]) - u[0] * r[2];
    const Lanes qz = ((u[3] * r[2] + u[2] * r[3]) + u[0] * r[1]) - u[1] * r[0];
    const Lanes qw = ((u[3] * r[3] - u[0] * r[0]) - u[1] * r[1]) - u[2] * r[2];
    // Normalized: times one over the length, the identity where the length is not above zero
    const Lanes length = __builtin_ia32_sqrtps((qw * qw + qx * qx) + (qy * qy + qz * qz));
    const Lanes inverse = Splat(1.f) / length;
    const auto degenerate = length <= Splat(0.f);
    Lanes unit[4] = {qx * inverse, qy * inverse, qz * inverse, qw * inverse};
    for (int c = 0; c < 4; ++c)
        unit[c] = degenerate ? Splat(c == 3 ? 1.f : 0.f) : unit[c];
    // back to one pose per vector
    Lanes positions[4], turns[4];
    Transpose(unit, turns[0], turns[1], turns[2], turns[3]);
    const Lanes byComponent[4] = {x, y, z, Splat(0.f)};
    Transpose(byComponent, positions[0], positions[1], positions[2], positions[3]);
    std::memcpy(&worldPositions[slots[0]], &positions[0], sizeof(Vector3));
    std::memcpy(&worldPositions[slots[1]], &positions[1], sizeof(Vector3));
    std::memcpy(&worldPositions[slots[2]], &positions[2], sizeof(Vector3));
    std::memcpy(&worldPositions[slots[3]], &positions[3], sizeof(Vector3));
    std::memcpy(&worldRotations[slots[0]], &turns[0], sizeof(Quaternion));
    std::memcpy(&worldRotations[slots[1]], &turns[1], sizeof(Quaternion));
    std::memcpy(&worldRotations[slots[2]], &turns[2], sizeof(Quaternion));
    std::memcpy(&worldRotations[slots[3]], &turns[3], sizeof(Quaternion));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(WorldToLocalMatrix() * Vector4(p, 1.f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return Rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 dir = worldPoint - Position();
    if (glm::length(dir) > 1e-6f) SetRotation(Quat::LookRotation(dir, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* self = GetGameObject();
    if (!self) return;
    GameObject* newParent = parent ? parent->GetGameObject() : nullptr;
    if (newParent == self->parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("ENGINE: cannot parent '" + self->Name() + "' under its own descendant");
        return;
    }
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();

    // Take ownership out of the old place.
    std::unique_ptr<GameObject> owned;
    Scene* oldScene = self->GetScene();
    if (self->parent_) {
        auto& siblings = self->parent_->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == self) {
                owned = std::move(*it);
                siblings.erase(it);
                break;
            }
    } else if (oldScene) {
        auto& roots = oldScene->roots_;
        for (auto it = roots.begin(); it != roots.end(); ++it)
            if (it->get() == self) {
                owned = std::move(*it);
                roots.erase(it);
                break;
            }
    }
    if (!owned) {
        Log::Error("ENGINE: SetParent on '" + self->Name() + "', which is owned elsewhere (a template root?)");
        return;
    }

    // Put it in the new place.
    if (newParent) {
        self->SetParentObject(newParent);
        self->scene_ = nullptr;
        newParent->children_.push_back(std::move(owned));
    } else {
        Scene* target = oldScene;
        if (!target && World::Current()) target = World::Current()->CreationScene();
        if (!target) {
            Log::Error("ENGINE: no scene to move '" + self->Name() + "' to");
            return;
        }
        self->SetParentObject(nullptr);
        self->scene_ = target;
        target->roots_.push_back(std::move(owned));
    }
    Moved();
    ++GameObject::hierarchyVersion_;

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1.f);
        for (int i = 0; i < 3; ++i)
            if (std::fabs(parentScale[i]) > 1e-9f) localScale_[i] = worldScale[i] / parentScale[i];
        Moved();
    }

    // Activity may change with the new parent; a template moved into a scene comes alive.
    if (World* world = World::Current()) {
        if (!oldScene && self->GetScene())
            world->LiveActivate(*self);
        else
            world->RefreshActivity(*self);
    }
}

int Transform::ChildCount() const { return GetGameObject() ? GetGameObject()->ChildCount() : 0; }

Transform* Transform::GetChild(int index) const {
    GameObject* child = GetGameObject() ? GetGameObject()->Child(index) : nullptr;
    return child ? child->GetTransform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& child : current->GetGameObject()->Children())
            if (child->Name() == part) {
                next = child->GetTransform();
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current == this ? nullptr : current);
}

int Transform::SiblingIndex() const {
    GameObject* self = GetGameObject();
    if (!self) return 0;
    const auto* list = self->parent_ ? &self->parent_->children_ : (self->GetScene() ? &self->GetScene()->roots_ : nullptr);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == self) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* self = GetGameObject();
    if (!self) return;
    auto* list = self->parent_ ? &self->parent_->children_ : (self->GetScene() ? &self->GetScene()->roots_ : nullptr);
    if (!list) return;
    int current = SiblingIndex();
    auto owned = std::move((*list)[current]);
    list->erase(list->begin() + current);
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, std::move(owned));
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (Transform* p = t->Parent()) t = p;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == other) return true;
    return false;
}

} // namespace platform
