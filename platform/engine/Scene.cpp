/*
 * Gives scenes their identity and forwards the static scene calls to the current world, which
 * keeps the list of loaded scenes. With no current world, loading, unloading, keeping objects and
 * adding listeners log an error, while queries, SetActiveScene and listener removal quietly do
 * nothing or return null or 0.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <map>

namespace platform {
namespace {
// Shared by every world, so loading the same name twice still gives two different ids.
int g_nextSceneId = 1;

// Returns null after logging, so callers can test the result and skip the call.
World* RequireWorld(const char* what) {
    World* world = World::Current();
    if (!world) Log::Error(std::string("ENGINE: SceneManager::") + what + " with no world");
    return world;
}
} // namespace

// The world is held by plain pointer and must outlive the scene.
Scene::Scene(World& world, std::string name) : world_(&world), name_(std::move(name)), id_(g_nextSceneId++) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::RootObjects() const {
    // A separate list, so adding or removing roots does not disturb a caller's loop; the pointers
    // own nothing.
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (World* world = RequireWorld("LoadScene")) world->LoadScene(name, mode);
}

void SceneManager::UnloadSceneAsync(Scene* scene) {
    if (World* world = RequireWorld("UnloadSceneAsync")) world->UnloadSceneAsync(scene);
}

int SceneManager::SceneCount() {
    World* world = World::Current();
    return world ? static_cast<int>(world->LoadedScenes().size()) : 0;
}

Scene* SceneManager::GetSceneAt(int index) {
    World* world = World::Current();
    if (!world) return nullptr;
    auto scenes = world->LoadedScenes();
    // The bounds check comes first, so a negative or too large index gives null.
    return index >= 0 && index < static_cast<int>(scenes.size()) ? scenes[index] : nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    World* world = World::Current();
    if (!world) return nullptr;
    // Several loaded scenes may share a name; the earliest in the list wins.
    for (Scene* s : world->LoadedScenes())
        if (s->Name() == name) return s;
    return nullptr;
}

Scene* SceneManager::GetActiveScene() {
    World* world = World::Current();
    return world ? world->ActiveScene() : nullptr;
}

void SceneManager::SetActiveScene(Scene* scene) {
    if (World* world = World::Current()) world->SetActiveScene(scene);
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (World* world = RequireWorld("DontDestroyOnLoad")) world->DontDestroyOnLoad(object);
}

int SceneManager::AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> listener) {
    World* world = RequireWorld("AddSceneLoaded");
    // With no world the listener is dropped and 0 is returned.
    return world ? world->AddSceneLoaded(std::move(listener)) : 0;
}

void SceneManager::RemoveSceneLoaded(int id) {
    if (World* world = World::Current()) world->RemoveSceneLoaded(id);
}

} // namespace platform
