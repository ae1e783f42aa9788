#pragma once
// Component: behaviour attached to a GameObject. The world calls its lifecycle in this order:
// Awake (created) → OnEnable → Start (before its first frame) → FixedUpdate (every physics
// step) / Update (every frame) / LateUpdate → OnDisable → OnDestroy.

#include "platform/engine/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class GameObject;
class Transform;
class Collider;   // defined by platform/physics
struct Collision; // defined by platform/physics
class Routine;
class RoutineHandle;

class Component : public Object {
public:
    Component() = default;
    /// Copies the component's settings; the copy is not attached to any object.
    Component(const Component& other);
    ~Component() override;

    /// The object this component is attached to (never null once added).
    GameObject* GetGameObject() const { return gameObject_; }
    /// The transform of the object this component is attached to.
    Transform* GetTransform() const;
    /// Whether the component wants to run; it runs only while its object is active too.
    bool Enabled() const { return enabled_; }
    /// Enables or disables the component (OnEnable/OnDisable follow when the object is active).
    void SetEnabled(bool enabled);
    /// True while the component is enabled and its object is active in a live scene.
    bool IsActiveAndEnabled() const { return running_; }

    /// The first component of type T on the same object, or null.
    template <class T>
    T* GetComponent() const;

    /// Starts a routine owned by this component; it runs at once up to its first wait. The
    /// routine ends when this component is destroyed or its object is deactivated.
    RoutineHandle StartCoroutine(Routine routine);
    /// Stops one routine started by this component (an empty handle is ignored).
    void StopCoroutine(const RoutineHandle& handle);
    /// Stops every routine this component started.
    void StopAllCoroutines();

    /// Type name for logs and lookups.
    virtual const char* TypeName() const = 0;
    /// A copy of this component with the same settings (used by Instantiate).
    virtual std::unique_ptr<Component> Clone() const = 0;

    /// The per-step callbacks a component class has its own body for, as bits.
    enum FrameCallback : uint8_t { FixedUpdateCallback = 1, UpdateCallback = 2, LateUpdateCallback = 4 };
    /// Which of FixedUpdate, Update and LateUpdate this component's class overrides; the world
    /// calls only those (PLATFORM_COMPONENT answers for its class; the default is all three).
    virtual uint8_t FrameCallbacks() const { return FixedUpdateCallback | UpdateCallback | LateUpdateCallback; }
    /// The bit of one callback when the class's member is its own or a base's other than Component's.
    static constexpr uint8_t OwnCallback(void (Component::*)(), uint8_t) { return 0; }
    template <class C>
    static constexpr uint8_t OwnCallback(void (C::*)(), uint8_t bit) {
        return bit;
    }
    /// The physics notifications a component class has its own body for, as bits.
    enum ContactCallback : uint8_t {
        TriggerEnterCallback = 1,
        TriggerStayCallback = 2,
        TriggerExitCallback = 4,
        CollisionEnterCallback = 8,
        CollisionStayCallback = 16,
        CollisionExitCallback = 32,
        AllContactCallbacks = 63
    };
    /// Which OnTrigger* and OnCollision* members this component's class overrides; physics
    /// delivers only to those (PLATFORM_COMPONENT answers for its class; the default is all).
    virtual uint8_t ContactCallbacks() const { return AllContactCallbacks; }
    static constexpr uint8_t OwnCallback(void (Component::*)(Collider&), uint8_t) { return 0; }
    template <class C>
    static constexpr uint8_t OwnCallback(void (C::*)(Collider&), uint8_t bit) {
        return bit;
    }
    static constexpr uint8_t OwnCallback(void (Component::*)(const Collision&), uint8_t) { return 0; }
    template <class C>
    static constexpr uint8_t OwnCallback(void (C::*)(const Collision&), uint8_t bit) {
        return bit;
    }

    // Lifecycle, all optional.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// The application is quitting; called before objects are destroyed.
    virtual void OnApplicationQuit() {}
    // Physics notifications, delivered after the physics step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool running_ = false;   // OnEnable delivered and OnDisable not yet
    bool destroyed_ = false; // OnDestroy delivered
    bool startQueued_ = false;
    int64_t registryIndex_ = -1; // slot in the world's component list
    int32_t callerIndex_[3] = {-1, -1, -1}; // slots in the world's lists of FixedUpdate, Update, LateUpdate callers
};

} // namespace platform

/// Declares the copy and type-name hooks every component class needs; put it in the class body.
#define PLATFORM_COMPONENT(T)                                                                       \
public:                                                                                             \
    const char* TypeName() const override { return #T; }                                            \
    std::unique_ptr<::platform::Component> Clone() const override { return std::make_unique<T>(*this); } \
    uint8_t FrameCallbacks() const override {                                                       \
        return ::platform::Component::OwnCallback(&T::FixedUpdate, FixedUpdateCallback) |             \
               ::platform::Component::OwnCallback(&T::Update, UpdateCallback) |                       \
               ::platform::Component::OwnCallback(&T::LateUpdate, LateUpdateCallback);                \
    }                                                                                               \
    uint8_t ContactCallbacks() const override {                                                     \
        return ::platform::Component::OwnCallback(&T::OnTriggerEnter, TriggerEnterCallback) |         \
               ::platform::Component::OwnCallback(&T::OnTriggerStay, TriggerStayCallback) |           \
               ::platform::Component::OwnCallback(&T::OnTriggerExit, TriggerExitCallback) |           \
               ::platform::Component::OwnCallback(&T::OnCollisionEnter, CollisionEnterCallback) |     \
               ::platform::Component::OwnCallback(&T::OnCollisionStay, CollisionStayCallback) |       \
               ::platform::Component::OwnCallback(&T::OnCollisionExit, CollisionExitCallback);        \
    }                                                                                               \
                                                                                                    \
public:
