#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

Vector3 Transform::LocalEulerAngles() const { return Quat::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& deg) {
    localRotation_ = Quat::Euler(deg);
    Moved();
}

const Transform::WorldCache& Transform::Cached() const {
    if (cache_.valid) return cache_;
    // translate * rotate * scale, written out: the rotation's columns scaled, the position last
    Matrix4x4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vector4(localPosition_, 1.f);
    if (const Transform* parent = Parent()) {
        const WorldCache& above = parent->Cached();
        cache_.matrix = above.matrix * local;
        cache_.rotation = glm::normalize(above.rotation * localRotation_);
        cache_.scale = above.scale * localScale_;
    } else {
        cache_.matrix = local;
        cache_.rotation = localRotation_;
        cache_.scale = localScale_;
    }
    cache_.valid = true;
    return cache_;
}

void Transform::ForgetWorldPoses() {
    cache_.valid = false;
    if (GameObject* go = GetGameObject())
        for (auto& child : go->children_)
            if (child->transform_) child->transform_->Moved();
}

Matrix4x4 Transform::LocalToWorldMatrix() const { return Cached().matrix; }

Matrix4x4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Transform::Position() const {
    Transform* parent = Parent();
    return parent ? Vector3(parent->Cached().matrix * Vector4(localPosition_, 1.f)) : localPosition_;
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

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(LocalToWorldMatrix() * Vector4(p, 1.f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(WorldToLocalMatrix() * Vector4(p, 1.f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return Rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 dir = worldPoint - Position();
    if (glm::length(dir) > 1e-6f) SetRotation(Quat::LookRotation(dir, up));
}

Transform* Transform::Parent() const {
    GameObject* go = GetGameObject();
    return go && go->parent_ ? go->parent_->transform_ : nullptr;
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
        self->parent_ = newParent;
        self->scene_ = nullptr;
        newParent->children_.push_back(std::move(owned));
    } else {
        Scene* target = oldScene;
        if (!target && World::Current()) target = World::Current()->CreationScene();
        if (!target) {
            Log::Error("ENGINE: no scene to move '" + self->Name() + "' to");
            return;
        }
        self->parent_ = nullptr;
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
