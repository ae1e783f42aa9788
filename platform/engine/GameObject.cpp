/*
 * Builds and links the object tree and tells the current world when a live part of it changes.
 * Ownership runs downwards: a scene owns its root objects, an object owns its children and
 * components, and parent pointers only refer back. GetScene climbs to the root for its answer, and
 * a null result marks a template, for which the calls to the world are skipped.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace platform {

GameObject::GameObject(std::string name, bool withTransform) {
    SetName(std::move(name));
    if (withTransform) {
        auto t = std::make_unique<Transform>();
        // Set directly instead of through Attach: the new object has no parent, children or scene
        // yet, so nothing needs linking or reporting.
        t->gameObject_ = this;
        transform_ = t.get();
        components_.push_back(std::move(t));
    }
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of addition. The children's transforms
    // are unlinked all at once: one by one, each would look for itself among those left.
    if (transform_) transform_->ReleaseChildren();
    // Child destructors run while this object's own components, its transform among them, still
    // exist.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name) {
    World* world = World::Current();
    Scene* scene = world ? world->CreationScene() : nullptr;
    if (!scene) {
        Log::Error("ENGINE: GameObject::Create('" + name + "') with no world; use CreateTemplate for templates");
        return nullptr;
    }
    // make_unique cannot reach the private constructor, hence the plain new.
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    raw->scene_ = scene;
    scene->roots_.push_back(std::move(object));
    return raw;
}

std::unique_ptr<GameObject> GameObject::CreateTemplate(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

GameObject* GameObject::Find(std::string_view name) {
    World* world = World::Current();
    if (!world) return nullptr;
    GameObject* found = nullptr;
    world->ForEachComponent(
        [&](Component& c) {
            // Testing only Transforms means one name comparison per object rather than one per
            // component.
            if (dynamic_cast<Transform*>(&c) && c.GetGameObject()->Name() == name) {
                found = c.GetGameObject();
                return false;
            }
            return true;
        },
        false);
    return found;
}

Scene* GameObject::GetScene() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->scene_;
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (GetScene())
        if (World* world = World::Current()) world->RefreshActivity(*this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("ENGINE: layer " + std::to_string(layer) + " of '" + Name() + "' is outside 0-31");
        // Clamps to the nearer end, so -3 becomes 0 and 40 becomes 31.
        layer = layer < 0 ? 0 : 31;
    }
    layer_ = layer;
    ++labelVersion_;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    if (auto* t = dynamic_cast<Transform*>(raw)) {
        if (transform_) {
            Log::Error("ENGINE: '" + Name() + "' already has a Transform");
            return;
        }
        transform_ = t;
        // an object made without a transform gets its place in the hierarchy now
        t->LinkToParentObject();
        // Children may have been added while there was no transform here to link to.
        for (auto& child : children_)
            if (child->transform_) child->transform_->LinkToParentObject();
    }
    components_.push_back(std::move(component));
    // Reported only after the component is in the list, so callbacks the world runs can find it
    // through GetComponent.
    if (GetScene())
        if (World* world = World::Current()) world->OnAttached(*raw);
}

GameObject* GameObject::AddChild(std::string name) {
    auto child = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = child.get();
    raw->SetParentObject(this);
    // The child takes the parent's layer as it is now, before its callbacks can run; a later
    // SetLayer on the parent does not reach it.
    raw->layer_ = layer_;
    children_.push_back(std::move(child));
    if (GetScene())
        if (World* world = World::Current()) world->LiveActivate(*raw);
    return raw;
}

GameObject* GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
    if (!child) return nullptr;
    GameObject* raw = child.get();
    raw->SetParentObject(this);
    // As a child the object finds its scene through its new root, so it keeps no pointer of its
    // own.
    raw->scene_ = nullptr;
    children_.push_back(std::move(child));
    if (raw->transform_) raw->transform_->Moved(); // its world pose now comes from this object
    // AddChild leaves this counter alone, because a brand-new object had no earlier parent.
    ++hierarchyVersion_;
    if (GetScene())
        if (World* world = World::Current()) world->LiveActivate(*raw);
    return raw;
}

void GameObject::SetParentObject(GameObject* parent) {
    parent_ = parent;
    if (transform_) transform_->LinkToParentObject();
}

GameObject* GameObject::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[index].get();
}

} // namespace platform
