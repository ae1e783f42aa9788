#pragma once
// GameObject: a named node of a scene hierarchy that carries components. Every GameObject has
// a Transform as its first component. Objects live in a scene (live objects, whose components
// run) or outside every scene (templates, which only get copied).

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Scene;
class World;

class GameObject final : public Object {
public:
    /// Creates a live object at the root of the scene being built or the active scene of the
    /// current world. Returns null (and logs) when there is no world.
    static GameObject* Create(std::string name = "GameObject");
    /// Creates an object outside every scene, for use as a template.
    static std::unique_ptr<GameObject> CreateTemplate(std::string name);
    /// The first active live object with this name in the loaded scenes, or null.
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    Transform* GetTransform() const { return transform_; }
    /// The scene the object lives in, or null for a template.
    Scene* GetScene() const;
    /// True for an object outside every scene.
    bool IsTemplate() const { return GetScene() == nullptr; }

    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const;
    /// Activates or deactivates the object (components get OnEnable/OnDisable).
    void SetActive(bool active);

    int Layer() const { return layer_; }
    /// Sets the layer (0-31; other values are clamped and logged).
    void SetLayer(int layer);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) {
        tag_ = std::move(tag);
        ++labelVersion_;
    }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    /// Adds a component built from the arguments; a live active object runs its Awake and
    /// OnEnable at once, and its Start before the first frame after this one.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    /// Every component, the Transform first.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// The first component of type T on this object, or null.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// Every component of type T on this object.
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// The first T on this object or a descendant (depth first); inactive objects are skipped
    /// unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// Every T on this object and its descendants, depth first.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    /// The first T on this object or an ancestor, nearest first.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (includeInactive || o->ActiveInHierarchy())
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    /// Every T on this object and its ancestors, nearest first.
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* o = this; o; o = o->parent_)
            if (includeInactive || o->ActiveInHierarchy())
                for (T* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }

    /// Creates a child object under this one (templates and live objects alike).
    GameObject* AddChild(std::string name);
    /// Takes a template hierarchy and puts it under this object as its last child.
    GameObject* AdoptChild(std::unique_ptr<GameObject> child);

    GameObject* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    GameObject* Child(int index) const;
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
    /// Counts the moves of existing objects under other parents, in every world: a value seen
    /// again means no object has changed parents since, so lookups up the hierarchy still hold.
    static uint64_t HierarchyVersion() { return hierarchyVersion_; }
    /// Counts the changes of layers and tags, in every world: a value seen again means no
    /// object's layer or tag has changed since.
    static uint64_t LabelVersion() { return labelVersion_; }

private:
    friend class Transform;
    friend class World;
    friend class Scene;
    friend class Component;
    explicit GameObject(std::string name, bool withTransform = true);

    void Attach(std::unique_ptr<Component> component);
    /// Puts the object under another (null: none) as far as parent_ and the transforms' links
    /// go; the caller moves the ownership.
    void SetParentObject(GameObject* parent);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (auto& child : children_) child->CollectInChildren(out, includeInactive);
    }

    inline static uint64_t hierarchyVersion_ = 1;
    inline static uint64_t labelVersion_ = 1;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr; // set on roots; children ask their root
    bool activeSelf_ = true;
    int layer_ = 0;
    std::string tag_ = "Untagged";
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

} // namespace platform
