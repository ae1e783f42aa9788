#pragma once
// Object is the base of everything that lives in a scene (game objects and components).
// Handle<T> is the only way to keep a reference to an object across frames: it reads as empty
// once the object has been destroyed. Handles inside a copied hierarchy are remapped to the copy.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace platform {

class Object;

/// Shared record that outlives its object so handles can see that it is gone.
struct ObjectLink {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    /// Copies the name; the copy gets its own id and link.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// A number unique to this object for the whole run.
    int64_t InstanceId() const { return id_; }
    /// True once Destroy has been requested (the object still exists until the frame ends).
    bool IsDestroyRequested() const { return destroyRequested_; }
    const std::shared_ptr<ObjectLink>& Link() const { return link_; }
    /// Counts the objects destroyed so far in this run: a value seen again means that every
    /// object alive then still is, so pointers read through handles at that time still hold.
    static uint64_t DestroyedCount() { return destroyedCount_; }

private:
    inline static uint64_t destroyedCount_ = 0;
    friend class World;
    friend class GameObject;
    std::string name_;
    int64_t id_;
    std::shared_ptr<ObjectLink> link_;
    bool destroyRequested_ = false;
};

namespace detail {
class HandleBase;

/// Active while a hierarchy is being copied: records every handle copied into the new objects.
class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    /// Maps an original object to its copy.
    void Map(const Object* original, Object* copy) { map_[original] = copy; }
    /// Points every handle copied during this context at the copies of their targets.
    void RemapHandles();
    static CloneContext* Current();

private:
    friend class HandleBase;
    std::unordered_map<const Object*, Object*> map_;
    std::unordered_set<HandleBase*> handles_;
    CloneContext* previous_;
};

class HandleBase {
public:
    HandleBase() = default;
    explicit HandleBase(const Object* object) : link_(object ? object->Link() : nullptr) {}
    HandleBase(const HandleBase& other) : link_(other.link_) { Track(); }
    HandleBase(HandleBase&& other) noexcept : link_(std::move(other.link_)) { Track(); }
    HandleBase& operator=(const HandleBase& other) {
        link_ = other.link_;
        Track();
        return *this;
    }
    HandleBase& operator=(HandleBase&& other) noexcept {
        link_ = std::move(other.link_);
        Track();
        return *this;
    }
    ~HandleBase() { Untrack(); }

    Object* RawGet() const { return link_ ? link_->object : nullptr; }
    void Reset() { link_.reset(); }

private:
    friend class CloneContext;
    void Track();
    void Untrack();
    std::shared_ptr<ObjectLink> link_;
};
} // namespace detail

/// A reference to an object (or component) that reads as empty once the object is destroyed.
template <class T>
class Handle : public detail::HandleBase {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* object) : HandleBase(object) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : HandleBase(other.Get()) {}

    /// The object, or null when it was never set or has been destroyed.
    T* Get() const { return static_cast<T*>(RawGet()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
};

} // namespace platform
