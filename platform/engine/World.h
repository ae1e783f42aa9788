#pragma once
// World: one running game. It owns the loaded scenes, the clock and time, the routines and the
// systems that modules add (physics, tweens, rendering), and runs the frame:
//
//   systems' BeginFrame (input) → start components added since the last frame
//   while the fixed-step accumulator allows: systems' FixedStep, then components' FixedUpdate
//   components' Update → routines → systems' Frame → components' LateUpdate → systems' LateFrame
//   end-of-frame routines → scene loads and unloads → deferred destroys
//
// Tests make a World with a ManualClock and call Step(dt).

#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace platform {

/// A per-world service added by a module (physics, tweens, rendering).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// Once per frame before anything else runs (input is read here).
    virtual void BeginFrame(float /*dt*/) {}
    /// Once per physics step, before the components' FixedUpdate.
    virtual void FixedStep(float /*dt*/) {}
    /// Once per frame after the components' Update and the routines.
    virtual void Frame(float /*dt*/) {}
    /// Once per frame after the components' LateUpdate.
    virtual void LateFrame() {}
    /// An object or component is about to be freed.
    virtual void OnObjectDestroyed(Object& /*object*/) {}
};

class World {
public:
    /// Makes a world; without a clock it uses the system clock. The new world becomes current.
    explicit World(std::shared_ptr<Clock> clock = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world game code talks to, or null.
    static World* Current();
    void MakeCurrent();

    /// Runs one frame with the time read from the clock.
    void Step();
    /// Advances a ManualClock by dt seconds, then runs one frame (for tests and headless runs).
    void Step(float dt);
    /// Runs frames until the application asks to quit, pacing to the target frame rate;
    /// beforeFrame/afterFrame run around each frame (input, rendering). Returns when quitting.
    void Run(const std::function<void()>& beforeFrame, const std::function<void()>& afterFrame);
    /// Sends the quit notification to every component and quit listener, once.
    void Quit();

    Clock& GetClock() const { return *clock_; }

    /// The system of type T, created on first use.
    template <class T>
    T& GetSystem() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto system = std::make_unique<T>();
        T& ref = *system;
        systemOrder_.push_back(system.get());
        systems_.emplace(std::type_index(typeid(T)), std::move(system));
        return ref;
    }
    /// The system of type T, or null when none was added.
    template <class T>
    T* FindSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Scenes.
    /// Loads a registered scene at the end of this frame (see SceneManager::LoadScene).
    void LoadScene(std::string_view name, LoadSceneMode mode);
    /// Loads a registered scene now, outside the frame (start-up and tests).
    Scene* LoadSceneNow(std::string_view name, LoadSceneMode mode);
    void UnloadSceneAsync(Scene* scene);
    /// Loaded scenes in load order (not counting the one that keeps objects across loads).
    std::vector<Scene*> LoadedScenes() const;
    Scene* ActiveScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene);
    /// The scene that keeps objects across loads.
    Scene& PersistentScene() { return *persistent_; }
    /// Scene that new objects go to: the scene being built, else the active scene.
    Scene* CreationScene() const;
    void DontDestroyOnLoad(GameObject* object);
    int AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> listener);
    void RemoveSceneLoaded(int id);

    // Objects.
    /// Destroys an object or component at the end of the frame (after delaySeconds of game time).
    void Destroy(Object* object, float delaySeconds = 0);
    /// Destroys an object or component now (templates and tests).
    void DestroyImmediate(Object* object);
    /// Every component in the loaded scenes (and the persistent scene), depth first.
    void ForEachComponent(const std::function<bool(Component&)>& visit, bool includeInactive) const;
    /// Sends the pause notification to every running component.
    void SendApplicationPause(bool paused);

    // Routines.
    /// Starts a routine owned by an object; it runs at once up to its first wait.
    RoutineHandle StartRoutine(Object* owner, Routine routine);
    /// Stops every routine owned by this object.
    void StopRoutines(const Object* owner);
    /// Number of routines still waiting.
    int RoutineCount() const;

    // Time, read through platform::Time.
    struct TimeState {
        float deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0;
        float timeScale = 1, fixedDeltaTime = 0.02f, fixedTime = 0, maximumDeltaTime = 0.25f;
        double fixedAccumulator = 0;
        double startReal = 0, lastReal = 0;
        int64_t frameCount = 0;
        bool inFixedStep = false;
    };
    TimeState& GetTime() { return time_; }

    /// Copies an object hierarchy into this world (see platform::Instantiate).
    GameObject* InstantiateCopy(const GameObject* original, Transform* parent, const Vector3* position,
                                const Quaternion* rotation);

    // Used by GameObject and Component.
    void OnAttached(Component& component);
    void RefreshActivity(GameObject& root);
    void RefreshComponent(Component& component);
    /// Takes a destroyed component out of the component list and the callers' lists.
    void Unregister(Component& component);
    void LiveActivate(GameObject& root);

private:
    struct RoutineEntry;
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
    };
    void StartPending();
    void RunFixedSteps();
    void UpdateComponents(int phase);
    void RunRoutines(bool endOfFrame);
    bool WaitSatisfied(RoutineEntry& entry, bool endOfFrame);
    void ProcessSceneActions();
    void ProcessDestroys();
    void DestroyNow(Object* object);
    void DestroyGameObjectNow(GameObject* object);
    void DetachAndFree(GameObject* object);
    void NotifyDestroyed(GameObject& object);
    void CompactComponents();
    Scene* BuildScene(const std::string& name);
    void UnloadNow(Scene* scene);
    void ResumeRoutine(RoutineEntry& entry);

    std::shared_ptr<Clock> clock_;
    TimeState time_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    Scene* buildingScene_ = nullptr;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::pair<Scene*, int64_t>> pendingUnloads_; // scene, frame to finish on
    std::map<int, std::function<void(Scene&, LoadSceneMode)>> sceneLoaded_;
    int nextListenerId_ = 1;

    std::vector<Component*> components_; // awoken components in creation order; null = freed
    size_t freedComponents_ = 0;         // null slots in components_ (compacted once there are enough)
    /// Awoken components whose class has its own FixedUpdate, Update, LateUpdate: one list per
    /// callback, each in creation order; null = freed. Most components (transforms, colliders,
    /// bodies, joints) have none, and the per-step loops never touch them.
    std::vector<Component*> callers_[3];
    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<Object>> destroyQueue_;
    std::vector<std::pair<float, Handle<Object>>> timedDestroys_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    bool runningRoutine_ = false;

    std::map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    std::vector<WorldSystem*> systemOrder_;
    bool quitSent_ = false;
    bool inFrame_ = false;
    World* previous_ = nullptr;
};

/// Copies a template or a live object (with its children) into the current world; handles
/// inside the copy that pointed into the original now point into the copy.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// Copies the object of a component and returns the matching component of the copy.
template <class T>
T* Instantiate(const T* component, Transform* parent = nullptr) {
    if (!component) return nullptr;
    const GameObject* source = component->GetGameObject();
    GameObject* copy = Instantiate(source, parent);
    if (!copy) return nullptr;
    // The same index in the same place of the copied tree.
    const auto& srcComps = source->Components();
    for (size_t i = 0; i < srcComps.size(); ++i)
        if (srcComps[i].get() == component) return dynamic_cast<T*>(copy->Components()[i].get());
    return nullptr;
}
/// Destroys an object or component at the end of the frame (or after delaySeconds).
void Destroy(Object* object, float delaySeconds = 0);
/// Destroys at once; for templates and tests.
void DestroyImmediate(Object* object);

/// The first active component of type T in the loaded scenes, or null.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    World* world = World::Current();
    if (!world) return nullptr;
    T* found = nullptr;
    world->ForEachComponent(
        [&](Component& c) {
            if (auto* t = dynamic_cast<T*>(&c)) {
                found = t;
                return false;
            }
            return true;
        },
        includeInactive);
    return found;
}
/// Every active component of type T in the loaded scenes.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    if (World* world = World::Current())
        world->ForEachComponent(
            [&](Component& c) {
                if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
                return true;
            },
            includeInactive);
    return out;
}

} // namespace platform
