#pragma once
// Scenes: named sets of root objects. Scenes are built by registered builders; the world loads
// them singly (replacing every loaded scene except the one that keeps objects across loads) or
// additively, and unloads them on request.

#include "platform/engine/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class World;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    Scene(World& world, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    /// A number unique to this load of the scene.
    int Id() const { return id_; }
    /// True from the end of its load until its unload starts.
    bool IsLoaded() const { return loaded_ && !unloading_; }
    World& GetWorld() const { return *world_; }
    /// The root objects in order.
    std::vector<GameObject*> RootObjects() const;
    int RootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    World* world_;
    std::string name_;
    int id_;
    bool loaded_ = false;
    bool unloading_ = false;
    bool persistent_ = false; // the scene that keeps objects across loads
    std::vector<std::unique_ptr<GameObject>> roots_;
};

/// Builds the content of a scene; objects created while it runs go into that scene.
using SceneBuilder = std::function<void(Scene&)>;

/// Scene loading for game code; forwards to the current world.
class SceneManager {
public:
    /// Registers (or replaces) the builder of a named scene for every world of this run.
    static void RegisterScene(std::string name, SceneBuilder builder);
    static bool HasScene(std::string_view name);
    /// Names of every registered scene, sorted.
    static std::vector<std::string> RegisteredScenes();
    /// Loads a scene at the end of this frame. Single unloads every other loaded scene first;
    /// objects kept across loads stay. An unknown name logs an error and loads nothing.
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Starts unloading a loaded scene; its objects are destroyed at the end of the next frame.
    static void UnloadSceneAsync(Scene* scene);
    /// Number of loaded scenes (not counting the scene that keeps objects across loads).
    static int SceneCount();
    /// A loaded scene by index, in load order; null when out of range.
    static Scene* GetSceneAt(int index);
    /// The first loaded scene with this name, or null.
    static Scene* GetSceneByName(std::string_view name);
    /// The scene new objects go to.
    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* scene);
    /// Keeps a root object alive across scene loads (moves it out of its scene).
    static void DontDestroyOnLoad(GameObject* object);
    /// Calls the listener after every scene load; returns an id for RemoveSceneLoaded.
    static int AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> listener);
    static void RemoveSceneLoaded(int id);
};

} // namespace platform
