/*
 * Runs a game world: it steps time, calls component callbacks, drives coroutine routines, and
 * builds, unloads and copies scenes and object hierarchies. A frame goes through fixed steps,
 * updates, routines and late updates, and only then carries out the queued scene changes and
 * destroys. Components enter the call lists in RefreshComponent, and their slots are nulled on
 * destruction and closed up at the end of the frame, so the loops in between can keep plain
 * indices. Callbacks may destroy their own object or others, which is why Handles are collected
 * first and checked again after calls. The free functions at the end act on the current world, a
 * global pointer that stepping, loading and copying set.
 */
#include "platform/engine/World.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

// One started routine. The struct has no destructor, so whoever removes an entry must call
// handle.destroy() first or the coroutine frame leaks.
struct World::RoutineEntry {
    Routine::Handle handle;
    // Shared with the RoutineHandle given to the caller, so the done and stopped flags can still
    // be read after the entry is freed.
    std::shared_ptr<detail::RoutineState> state;
    const Object* ownerKey = nullptr; // for StopRoutines; compared only, never dereferenced
};

namespace {
World* g_current = nullptr;

// The transparent comparator std::less<> lets find() take a string_view without building a
// std::string.
struct SceneRegistry {
    std::map<std::string, SceneBuilder, std::less<>> builders;
};
// A function-local static is built on first use, so scenes can be registered even from static
// initializers of other translation units.
SceneRegistry& Registry() {
    static SceneRegistry registry;
    return registry;
}

// Every object of a hierarchy, parents before children.
void Collect(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (auto& child : root.Children()) Collect(*child, out);
}

// A new scene for objects when every scene has been unloaded.
constexpr const char* UNTITLED_SCENE = "Untitled";
} // namespace

World::World(std::shared_ptr<Clock> clock) : clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    // Remembered so that the destructor can hand the role of current world back to the one that
    // had it.
    previous_ = g_current;
    g_current = this;
    Application::BeginRun();
    time_.startReal = time_.lastReal = clock_->Now();
    // Kept outside scenes_, so a Single load, which empties scenes_, never touches the objects in
    // it.
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
    persistent_->persistent_ = true;
    persistent_->loaded_ = true;
    auto first = std::make_unique<Scene>(*this, UNTITLED_SCENE);
    // This scene does not go through BuildScene, so it is marked loaded by hand; otherwise
    // OnAttached and RefreshComponent would leave its components asleep.
    first->loaded_ = true;
    activeScene_ = first.get();
    scenes_.push_back(std::move(first));
}

World::~World() {
    World* saved = g_current;
    // The disable and destroy steps below may ask for the current world and must get this one,
    // even if another world is current.
    g_current = this;
    // Routines first: their frames may hold handles into objects.
    for (auto& entry : routines_)
        if (entry->handle) entry->handle.destroy();
    routines_.clear();
    // Objects with their disable/destroy steps, while the systems still exist.
    for (auto& scene : scenes_) {
        // RefreshComponent treats an unloading scene as not live, so nothing in it is woken while
        // it is being emptied.
        scene->unloading_ = true;
        while (!scene->roots_.empty()) DestroyGameObjectNow(scene->roots_.back().get());
    }
    while (!persistent_->roots_.empty()) DestroyGameObjectNow(persistent_->roots_.back().get());
    scenes_.clear();
    persistent_.reset();
    // Systems in reverse order of creation.
    for (auto it = systemOrder_.rbegin(); it != systemOrder_.rend(); ++it) {
        // systemOrder_ holds plain pointers and systems_ owns the objects, so the owner is
        // searched for each pointer and erasing it there destroys the system.
        for (auto s = systems_.begin(); s != systems_.end(); ++s)
            if (s->second.get() == *it) {
                systems_.erase(s);
                break;
            }
    }
    // If this world was current, the one before it takes over; if another world was current, it
    // stays so.
    g_current = saved == this ? previous_ : saved;
}

World* World::Current() { return g_current; }
void World::MakeCurrent() { g_current = this; }

// ---------------------------------------------------------------------------------------------
// Frame

void World::Step(float dt) {
    // The manual clock is only moved on here. Step() then reads the difference back from it, so dt
    // is subject to the same maximumDeltaTime clamp as real time.
    if (auto* manual = dynamic_cast<ManualClock*>(clock_.get()))
        manual->Advance(dt);
    else
        Log::Warning("ENGINE: Step(dt) needs a ManualClock; stepping with the real clock");
    Step();
}

void World::Step() {
    MakeCurrent();
    inFrame_ = true;
    // Time for this frame; a stall is clamped so the game does not jump.
    double now = clock_->Now();
    // A clock that went backwards gives 0 rather than a negative step.
    double realDt = std::max(0.0, now - time_.lastReal);
    // Taken from the unclamped time, so what the clamp cuts off is dropped and not made up in
    // later frames.
    time_.lastReal = now;
    // With a maximum of 0.1 and a timeScale of 0.5, a stall of 0.5 s gives an unscaledDeltaTime of
    // 0.1 and a deltaTime of 0.05.
    float unscaled = static_cast<float>(std::min<double>(realDt, time_.maximumDeltaTime));
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaled;
    ++time_.frameCount;

    // Indexed, with the size read again each time, so a system appended during one of these calls
    // is reached in the same pass and does not invalidate the loop.
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->BeginFrame(time_.deltaTime);
    // Start comes before the fixed steps and updates because those skip components whose started_
    // is not set.
    StartPending();
    RunFixedSteps();
    UpdateComponents(0);
    RunRoutines(false);
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->Frame(time_.deltaTime);
    UpdateComponents(1);
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->LateFrame();
    RunRoutines(true);

    // Timed destroys that are due.
    for (size_t i = 0; i < timedDestroys_.size();) {
        // Measured in scaled game time: a delay of 2 requested at time 10 falls due in the first
        // frame whose time reaches 12, and a timeScale of 0 holds it back. Due objects join the
        // destroy queue, which is emptied further down in this same frame.
        if (timedDestroys_[i].first <= time_.time) {
            if (Object* o = timedDestroys_[i].second.Get()) Destroy(o);
            timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Unloading and destroying null component slots, so compaction comes last, when no loop holds
    // an index into the lists any more.
    ProcessSceneActions();
    ProcessDestroys();
    CompactComponents();
    inFrame_ = false;
}

void World::Run(const std::function<void()>& beforeFrame, const std::function<void()>& afterFrame) {
    using namespace std::chrono;
    while (!Application::IsQuitRequested()) {
        // Frame pacing uses the system clock rather than clock_, so the target rate is kept in
        // real time whatever clock the world runs on.
        double frameStart = SystemClock().Now();
        if (beforeFrame) beforeFrame();
        Step();
        if (afterFrame) afterFrame();
        int fps = Application::TargetFrameRate();
        if (fps > 0) {
            double budget = 1.0 / fps;
            double left = budget - (SystemClock().Now() - frameStart);
            // At 60 frames per second the budget is about 16.7 ms, so a frame that took 10 ms
            // sleeps about 6.7 ms. Remainders of half a millisecond or less are not slept, and a
            // target of 0 or below turns the limit off.
            if (left > 0.0005) std::this_thread::sleep_for(duration<double>(left));
        }
    }
    Quit();
}

void World::Quit() {
    // Run() calls this at its end and others may have called it before; the flag makes the quit
    // callbacks go out once.
    if (quitSent_) return;
    quitSent_ = true;
    MakeCurrent();
    // Handles are collected before any callback runs, because a callback may destroy components
    // later in the list or grow components_.
    std::vector<Handle<Component>> running;
    for (Component* c : components_)
        if (c && c->running_) running.emplace_back(c);
    for (auto& h : running)
        if (Component* c = h.Get()) c->OnApplicationQuit();
    Application::NotifyQuitting();
}

void World::SendApplicationPause(bool paused) {
    std::vector<Handle<Component>> running;
    for (Component* c : components_)
        if (c && c->running_) running.emplace_back(c);
    for (auto& h : running)
        if (Component* c = h.Get()) c->OnApplicationPause(paused);
}

void World::StartPending() {
    std::vector<Handle<Component>> queue;
    // The queue is swapped out first, so components enabled by a Start() call land in the fresh
    // queue and start in the next frame.
    queue.swap(startQueue_);
    for (auto& h : queue) {
        Component* c = h.Get();
        if (!c) continue;
        // Cleared even when the component is no longer running, so that enabling it later can
        // queue it again.
        c->startQueued_ = false;
        if (c->running_ && !c->started_) {
            c->started_ = true;
            c->Start();
        }
    }
}

void World::RunFixedSteps() {
    // Frame time is saved up and spent in whole steps. With a step of 0.02, a frame of 0.05 runs
    // two steps and leaves 0.01; the next frame of 0.05 makes 0.06 and runs three.
    time_.fixedAccumulator += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    // Guard against float dust leaving a step undone.
    while (time_.fixedAccumulator + 1e-7 >= step && step > 0) {
        time_.fixedAccumulator -= step;
        time_.inFixedStep = true;
        time_.fixedTime += static_cast<float>(step);
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FixedStep(static_cast<float>(step));
        std::vector<Component*>& callers = callers_[0];
        // The count is fixed before the calls: components added by a FixedUpdate go to the end of
        // the list and are not visited in this step. Removed ones leave a null slot, hence the
        // check below.
        size_t n = callers.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = callers[i];
            if (c && c->running_ && c->started_) c->FixedUpdate();
        }
        time_.inFixedStep = false;
    }
    // The tolerance above can start a step up to 1e-7 early and leave a tiny negative rest, which
    // is set to 0 so it does not build up.
    if (time_.fixedAccumulator < 0) time_.fixedAccumulator = 0;
}

void World::UpdateComponents(int phase) {
    // Components added during this loop are not updated until they have started.
    std::vector<Component*>& callers = callers_[phase == 0 ? 1 : 2];
    size_t n = callers.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = callers[i];
        if (!c || !c->running_ || !c->started_) continue;
        if (phase == 0)
            c->Update();
        else
            c->LateUpdate();
    }
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void World::OnAttached(Component& component) {
    Scene* scene = component.GetGameObject()->GetScene();
    if (!scene || !scene->loaded_) return; // a scene being built activates everything when done
    RefreshComponent(component);
}

void World::LiveActivate(GameObject& root) {
    Scene* scene = root.GetScene();
    if (!scene || !scene->loaded_) return;
    std::vector<GameObject*> objects;
    Collect(root, objects);
    // Components are gathered before any is refreshed, since an Awake or OnEnable may add, remove
    // or destroy others while the walk is under way.
    std::vector<Handle<Component>> comps;
    for (GameObject* o : objects)
        for (auto& c : o->Components()) comps.emplace_back(c.get());
    for (auto& h : comps)
        if (Component* c = h.Get()) RefreshComponent(*c);
}

// The same walk serves activation and deactivation, because RefreshComponent compares the wanted
// state with the running one in both directions.
void World::RefreshActivity(GameObject& root) { LiveActivate(root); }

// Brings one component in line with the state of its object and scene: Awake once, then OnEnable
// or OnDisable when running_ has to change. Flags are set before each callback, so a nested call
// for the same component does not repeat it, and the guard ends the work when the callback
// destroyed it.
void World::RefreshComponent(Component& c) {
    GameObject* go = c.GetGameObject();
    Scene* scene = go ? go->GetScene() : nullptr;
    bool live = scene && scene->loaded_ && !scene->unloading_ && !c.destroyed_;
    bool objectActive = live && go->ActiveInHierarchy();
    Handle<Component> guard(&c);
    // enabled_ plays no part here: a disabled component on an active object still gets its Awake,
    // but no OnEnable.
    if (objectActive && !c.awoken_) {
        c.awoken_ = true;
        c.registryIndex_ = static_cast<int64_t>(components_.size());
        components_.push_back(&c);
        uint8_t callbacks = c.FrameCallbacks();
        // A component is listed only for the callbacks it asks for: a value of 5 (bits 0 and 2)
        // puts it in the fixed and late lists. Its slot numbers are stored so that Unregister can
        // find them without searching.
        for (size_t k = 0; k < 3; ++k)
            if (callbacks & (1u << k)) {
                c.callerIndex_[k] = static_cast<int32_t>(callers_[k].size());
                callers_[k].push_back(&c);
            }
        c.Awake();
        if (!guard) return;
    }
    // Worked out afresh after Awake, which may have disabled the component or deactivated its
    // object.
    bool shouldRun = objectActive && c.enabled_ && !c.destroyed_ && go->ActiveInHierarchy();
    if (shouldRun && !c.running_) {
        c.running_ = true;
        c.OnEnable();
        if (!guard) return;
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.emplace_back(&c);
        }
    } else if (!shouldRun && c.running_) {
        c.running_ = false;
        c.OnDisable();
        if (!guard) return;
        // Disabling just the component leaves its routines running; they stop when its object is
        // inactive.
        if (!go->ActiveInHierarchy()) StopRoutines(&c);
    }
}

// ---------------------------------------------------------------------------------------------
// Destruction

void World::Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    // A timed request does not set destroyRequested_, so an earlier destroy can still overtake it;
    // the Handle then finds nothing when the time comes.
    if (delaySeconds > 0) {
        timedDestroys_.emplace_back(time_.time + delaySeconds, Handle<Object>(object));
        return;
    }
    // An object already queued is not queued twice.
    if (object->destroyRequested_) return;
    object->destroyRequested_ = true;
    destroyQueue_.emplace_back(object);
}

void World::DestroyImmediate(Object* object) { DestroyNow(object); }

void World::ProcessDestroys() {
    // Destroying can queue more destroys (OnDestroy steps); keep going until none are left.
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        std::vector<Handle<Object>> queue;
        queue.swap(destroyQueue_);
        for (auto& h : queue)
            if (Object* o = h.Get()) DestroyNow(o);
    }
}

// Destroys at once, within the call. A GameObject takes its whole hierarchy with it; a single
// component goes through OnDisable, OnDestroy, notices to the systems and removal from its object,
// in that order.
void World::DestroyNow(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyGameObjectNow(go);
        return;
    }
    auto* c = dynamic_cast<Component*>(object);
    if (!c) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("ENGINE: a Transform cannot be destroyed; destroy its GameObject instead");
        c->destroyRequested_ = false;
        return;
    }
    Handle<Component> guard(c);
    if (c->running_) {
        c->running_ = false;
        c->OnDisable();
    }
    if (!guard) return;
    if (c->awoken_ && !c->destroyed_) {
        // Set before OnDestroy, so a nested destroy of the same component does not call it again.
        // If that nested call frees the component, the guard below stops this one from touching
        // it.
        c->destroyed_ = true;
        c->OnDestroy();
    }
    if (!guard) return;
    // Components that never awoke skip OnDestroy but still need the mark.
    c->destroyed_ = true;
    StopRoutines(c);
    for (WorldSystem* s : systemOrder_) s->OnObjectDestroyed(*c);
    Unregister(*c);
    GameObject* go = c->GetGameObject();
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            // The list owns the component, so this frees it; systems and call lists have to let go
            // of it before this point.
            list.erase(it);
            break;
        }
}

void World::DestroyGameObjectNow(GameObject* root) {
    std::vector<GameObject*> objects;
    Collect(*root, objects);
    std::vector<Handle<Component>> comps;
    for (GameObject* o : objects) {
        o->destroyRequested_ = true;
        for (auto& c : o->Components()) comps.emplace_back(c.get());
    }
    // Disable steps for the whole hierarchy, then destroy steps.
    for (auto& h : comps)
        if (Component* c = h.Get(); c && c->running_) {
            c->running_ = false;
            c->OnDisable();
        }
    for (auto& h : comps)
        if (Component* c = h.Get(); c && c->awoken_ && !c->destroyed_) {
            c->destroyed_ = true;
            c->OnDestroy();
        }
    Handle<GameObject> guard(root);
    if (!guard) return;
    for (auto& h : comps)
        if (Component* c = h.Get()) {
            c->destroyed_ = true;
            StopRoutines(c);
            for (WorldSystem* s : systemOrder_) s->OnObjectDestroyed(*c);
            Unregister(*c);
        }
    NotifyDestroyed(*root);
    DetachAndFree(root);
}

void World::NotifyDestroyed(GameObject& object) {
    // Children are reported before their parent, while the whole hierarchy still exists.
    for (auto& child : object.Children()) NotifyDestroyed(*child);
    StopRoutines(&object);
    for (WorldSystem* s : systemOrder_) s->OnObjectDestroyed(object);
}

// Removing the owning pointer from the parent's children or the scene's roots frees the object and
// everything below it. A root without a scene is owned elsewhere, so it is only reported.
void World::DetachAndFree(GameObject* object) {
    if (GameObject* parent = object->parent_) {
        auto& list = parent->children_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == object) {
                list.erase(it);
                return;
            }
        return;
    }
    Scene* scene = object->scene_;
    if (!scene) {
        Log::Error("ENGINE: '" + object->Name() + "' is a template root; its owner must free it");
        return;
    }
    auto& roots = scene->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if (it->get() == object) {
            roots.erase(it);
            return;
        }
}

// Slots are nulled rather than erased, because a frame loop may be in the middle of these lists
// and the stored indices of other components must stay right. The comparison with &c keeps a
// second call from counting the same slot twice.
void World::Unregister(Component& c) {
    if (c.registryIndex_ >= 0 && c.registryIndex_ < static_cast<int64_t>(components_.size()) &&
        components_[static_cast<size_t>(c.registryIndex_)] == &c) {
        components_[static_cast<size_t>(c.registryIndex_)] = nullptr;
        ++freedComponents_;
    }
    for (size_t k = 0; k < 3; ++k) {
        int32_t slot = c.callerIndex_[k];
        if (slot >= 0 && static_cast<size_t>(slot) < callers_[k].size()) callers_[k][static_cast<size_t>(slot)] = nullptr;
        c.callerIndex_[k] = -1;
    }
}

void World::CompactComponents() {
    // every freed caller slot is a freed component slot too, so the lists shrink together
    const size_t nulls = freedComponents_;
    // Waits until at least 64 slots, or roughly a quarter of the list, are free. With 100 slots,
    // 25 freed ones are left alone and 26 start the compaction.
    if (nulls < 64 && nulls * 4 < components_.size() + 4) return;
    freedComponents_ = 0;
    size_t out = 0;
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]) {
            // Survivors move forward in their old order, so the order of callbacks is unchanged,
            // and each stored index is rewritten to its new slot.
            c->registryIndex_ = static_cast<int64_t>(out);
            components_[out++] = c;
        }
    components_.resize(out);
    for (size_t k = 0; k < 3; ++k) {
        std::vector<Component*>& callers = callers_[k];
        size_t kept = 0;
        for (Component* c : callers)
            if (c) {
                c->callerIndex_[k] = static_cast<int32_t>(kept);
                callers[kept++] = c;
            }
        callers.resize(kept);
    }
}

void World::ForEachComponent(const std::function<bool(Component&)>& visit, bool includeInactive) const {
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        // An inactive object makes its descendants inactive in the hierarchy as well, so the whole
        // branch is skipped.
        if (!includeInactive && !o.ActiveInHierarchy()) return true;
        for (size_t i = 0; i < o.Components().size(); ++i)
            if (!visit(*o.Components()[i])) return false;
        for (size_t i = 0; i < o.Children().size(); ++i)
            if (!walk(*o.Children()[i])) return false;
        return true;
    };
    // This loop holds an iterator into scenes_, so the visitor must not load or unload scenes.
    // Components, children and roots are walked by index and may grow.
    for (auto& scene : scenes_) {
        if (!scene->IsLoaded()) continue;
        for (size_t i = 0; i < scene->roots_.size(); ++i)
            if (!walk(*scene->roots_[i])) return;
    }
    for (size_t i = 0; i < persistent_->roots_.size(); ++i)
        if (!walk(*persistent_->roots_[i])) return;
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::LoadScene(std::string_view name, LoadSceneMode mode) {
    // The name is checked at once so that the error appears at the call, while the load itself
    // waits for ProcessSceneActions at the end of the frame.
    if (Registry().builders.find(name) == Registry().builders.end()) {
        Log::Error("ENGINE: scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return;
    }
    pendingLoads_.push_back({std::string(name), mode});
}

Scene* World::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    if (Registry().builders.find(name) == Registry().builders.end()) {
        Log::Error("ENGINE: scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return nullptr;
    }
    MakeCurrent();
    if (mode == LoadSceneMode::Single) {
        while (!scenes_.empty()) UnloadNow(scenes_.back().get());
        // Waiting unloads hold plain pointers to scenes that the loop above has just freed.
        pendingUnloads_.clear();
    }
    Scene* scene = BuildScene(std::string(name));
    // An Additive load leaves the active scene as it is, unless there is none.
    if (mode == LoadSceneMode::Single || !activeScene_) activeScene_ = scene;
    // Listeners are copied, so one may add or remove listeners while being called. They run after
    // the new scene's Awake and OnEnable calls, but before Start, which waits for the next
    // StartPending.
    std::vector<std::function<void(Scene&, LoadSceneMode)>> listeners;
    for (auto& [id, l] : sceneLoaded_) listeners.push_back(l);
    for (auto& l : listeners) l(*scene, mode);
    return scene;
}

// The name must be registered; both load functions check that before a scene gets here.
Scene* World::BuildScene(const std::string& name) {
    auto owned = std::make_unique<Scene>(*this, name);
    Scene* scene = owned.get();
    scenes_.push_back(std::move(owned));
    // Saved and put back so that a build started inside another build returns new objects to the
    // outer scene. CreationScene prefers buildingScene_ over the active one.
    Scene* previousBuilding = buildingScene_;
    buildingScene_ = scene;
    // Copied, so registering the same name again from inside the builder does not destroy the
    // function that is running.
    SceneBuilder builder = Registry().builders.find(name)->second;
    builder(*scene);
    buildingScene_ = previousBuilding;
    scene->loaded_ = true;
    // Wake everything now that the whole scene exists.
    for (size_t i = 0; i < scene->roots_.size(); ++i) LiveActivate(*scene->roots_[i]);
    return scene;
}

void World::UnloadSceneAsync(Scene* scene) {
    if (!scene || scene->persistent_ || scene->unloading_) return;
    for (auto& p : pendingUnloads_)
        if (p.first == scene) return;
    // A request made during frame 10 is stored with 11 and carried out at the end of frame 11, so
    // the scene lives through one more full frame.
    pendingUnloads_.emplace_back(scene, time_.frameCount + 1);
}

void World::UnloadNow(Scene* scene) {
    scene->unloading_ = true;
    while (!scene->roots_.empty()) DestroyGameObjectNow(scene->roots_.back().get());
    if (activeScene_ == scene) activeScene_ = nullptr;
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
        if (it->get() == scene) {
            scenes_.erase(it);
            break;
        }
    // Falls back to the oldest remaining scene. With none left, activeScene_ stays null until a
    // load or CreationScene fills it.
    if (!activeScene_ && !scenes_.empty()) activeScene_ = scenes_.front().get();
}

void World::ProcessSceneActions() {
    // Unloads that have waited their frame.
    for (size_t i = 0; i < pendingUnloads_.size();) {
        if (pendingUnloads_[i].second <= time_.frameCount) {
            Scene* scene = pendingUnloads_[i].first;
            // Erased before unloading, because the destroy steps may request further unloads and
            // grow this vector.
            pendingUnloads_.erase(pendingUnloads_.begin() + static_cast<long>(i));
            // The scene may have been freed since the request, so its pointer is only compared
            // until it is found among the living ones.
            bool stillThere = std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; });
            if (stillThere) UnloadNow(scene);
        } else {
            ++i;
        }
    }
    std::vector<PendingLoad> loads;
    // Swapped out first, so a LoadScene called while these scenes wake up waits for the next
    // frame.
    loads.swap(pendingLoads_);
    for (auto& load : loads) LoadSceneNow(load.name, load.mode);
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->IsLoaded()) out.push_back(s.get());
    return out;
}

void World::SetActiveScene(Scene* scene) {
    if (scene && !scene->persistent_) activeScene_ = scene;
}

Scene* World::CreationScene() const {
    if (buildingScene_) return buildingScene_;
    if (activeScene_) return activeScene_;
    // Every scene was unloaded: give new objects an empty scene.
    auto* self = const_cast<World*>(this);
    auto scene = std::make_unique<Scene>(*self, UNTITLED_SCENE);
    scene->loaded_ = true;
    self->activeScene_ = scene.get();
    self->scenes_.push_back(std::move(scene));
    return self->activeScene_;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->parent_) {
        Log::Warning("ENGINE: DontDestroyOnLoad only works for root objects ('" + object->Name() + "')");
        return;
    }
    Scene* from = object->scene_;
    if (!from || from == persistent_.get()) return;
    auto& roots = from->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if (it->get() == object) {
            // Ownership is taken out of the old scene before its slot is erased; erasing the slot
            // first would free the object.
            auto owned = std::move(*it);
            roots.erase(it);
            object->scene_ = persistent_.get();
            persistent_->roots_.push_back(std::move(owned));
            return;
        }
}

int World::AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> listener) {
    int id = nextListenerId_++;
    sceneLoaded_[id] = std::move(listener);
    return id;
}

void World::RemoveSceneLoaded(int id) { sceneLoaded_.erase(id); }

// ---------------------------------------------------------------------------------------------
// Routines

RoutineHandle World::StartRoutine(Object* owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto entry = std::make_unique<RoutineEntry>();
    // The entry takes over the coroutine frame, which is freed in RunRoutines or by the world's
    // destructor.
    entry->handle = routine.Release();
    auto& promise = entry->handle.promise();
    promise.owner = detail::HandleBase(owner);
    // Kept apart from the owner handle, so RunRoutines can tell a routine started without an owner
    // from one whose owner has died.
    promise.hasOwner = owner != nullptr;
    entry->state = promise.state;
    entry->ownerKey = owner;
    RoutineEntry* raw = entry.get();
    routines_.push_back(std::move(entry));
    // The routine runs up to its first wait inside this call. The raw pointer stays good if
    // routines_ grows meanwhile, since the vector holds pointers to the entries.
    ResumeRoutine(*raw);
    return RoutineHandle(raw->state);
}

void World::ResumeRoutine(RoutineEntry& entry) {
    auto handle = entry.handle;
    auto state = entry.state;
    // Saved and restored rather than cleared, since a routine can start or resume another one.
    bool wasRunning = runningRoutine_;
    runningRoutine_ = true;
    handle.resume();
    runningRoutine_ = wasRunning;
    if (!handle.done()) return;
    state->done = true;
    // A parent waiting on this routine carries on in the same frame.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& other = *routines_[i];
        if (other.state->done || other.state->stopped) continue;
        auto* w = std::get_if<Routine::Child>(&other.handle.promise().wait);
        if (w && w->state.lock() == state) {
            // The wait is cleared before the parent resumes. A finished parent wakes its own
            // parent in turn, so a chain of nested routines can unwind in one frame. One waiting
            // routine at most is resumed here; others pass the Child test in WaitSatisfied.
            other.handle.promise().wait = std::monostate{};
            ResumeRoutine(other);
            break;
        }
    }
}

bool World::WaitSatisfied(RoutineEntry& entry, bool endOfFrame) {
    const Routine::Wait& wait = entry.handle.promise().wait;
    const int64_t frame = time_.frameCount;
    // RunRoutines runs twice per frame: EndOfFrame waits pass only in the late run, and all other
    // waits only in the early one.
    if (std::holds_alternative<Routine::EndOfFrame>(wait)) return endOfFrame;
    if (endOfFrame) return false;
    if (auto* w = std::get_if<Routine::NextFrame>(&wait)) return frame >= w->frame;
    // Both conditions count: the stored frame must be reached as well as the time, with a small
    // allowance for rounding.
    if (auto* w = std::get_if<Routine::GameTime>(&wait)) return frame >= w->frame && time_.time + 1e-6f >= w->time;
    if (auto* w = std::get_if<Routine::RealTime>(&wait))
        return frame >= w->frame && clock_->Now() - time_.startReal + 1e-9 >= w->time;
    if (auto* w = std::get_if<Routine::Until>(&wait)) return frame >= w->frame && w->condition() == w->expected;
    if (auto* w = std::get_if<Routine::Child>(&wait)) {
        auto s = w->state.lock();
        // A stopped or vanished child counts as finished, so its parent does not wait forever.
        return !s || s->done || s->stopped;
    }
    return true;
}

void World::RunRoutines(bool endOfFrame) {
    // Routines started during this pass have already run to their first wait in StartRoutine, so
    // they are left for the next pass.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* entry = routines_[i].get();
        if (entry->state->done || entry->state->stopped) continue;
        auto& promise = entry->handle.promise();
        if (promise.hasOwner && !promise.owner.RawGet()) {
            entry->state->stopped = true;
            continue;
        }
        if (WaitSatisfied(*entry, endOfFrame)) ResumeRoutine(*entry);
    }
    // Free finished and stopped routines.
    for (size_t i = 0; i < routines_.size();) {
        RoutineEntry* entry = routines_[i].get();
        if (entry->state->done || entry->state->stopped) {
            entry->handle.destroy();
            routines_.erase(routines_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void World::StopRoutines(const Object* owner) {
    // Only marks the entries, so a routine may destroy its own owner while it runs. The frames are
    // freed at the end of a later or current RunRoutines.
    for (auto& entry : routines_)
        if (entry->ownerKey == owner) entry->state->stopped = true;
}

int World::RoutineCount() const {
    int n = 0;
    for (auto& entry : routines_)
        if (!entry->state->done && !entry->state->stopped) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Scene registry (shared by every world of the run)

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    Registry().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
    return Registry().builders.find(name) != Registry().builders.end();
}

// The names come out sorted, as the map keeps them.
std::vector<std::string> SceneManager::RegisteredScenes() {
    std::vector<std::string> names;
    for (auto& [name, builder] : Registry().builders) names.push_back(name);
    return names;
}

// ---------------------------------------------------------------------------------------------
// Free functions

GameObject* World::InstantiateCopy(const GameObject* original, Transform* parent, const Vector3* position,
                                   const Quaternion* rotation) {
    MakeCurrent();
    std::unique_ptr<GameObject> copy;
    {
        // Pairs of original and copy are recorded during cloning, and handles are remapped only
        // once the whole hierarchy is copied, so a reference to an object cloned later finds its
        // copy too.
        detail::CloneContext context;
        std::function<std::unique_ptr<GameObject>(const GameObject&)> clone = [&](const GameObject& src) {
            auto dst = std::unique_ptr<GameObject>(new GameObject(src.Name(), false));
            context.Map(&src, dst.get());
            dst->activeSelf_ = src.activeSelf_;
            dst->layer_ = src.layer_;
            dst->tag_ = src.tag_;
            ++GameObject::labelVersion_;
            // Components are copied before children, so transform_ is set by the time a child is
            // placed under this object. They are added to the list directly and stay asleep until
            // LiveActivate below.
            for (auto& c : src.Components()) {
                auto cc = c->Clone();
                context.Map(c.get(), cc.get());
                cc->gameObject_ = dst.get();
                if (auto* t = dynamic_cast<Transform*>(cc.get())) dst->transform_ = t;
                dst->components_.push_back(std::move(cc));
            }
            for (auto& child : src.Children()) {
                auto cc = clone(*child);
                cc->SetParentObject(dst.get());
                dst->children_.push_back(std::move(cc));
            }
            return dst;
        };
        copy = clone(*original);
        context.RemapHandles();
    }
    copy->SetName(original->Name() + "(Clone)");
    GameObject* raw = copy.get();
    // The copy of a nested live object keeps its world pose wherever it lands.
    Vector3 worldPos = original->GetTransform()->Position();
    Quaternion worldRot = original->GetTransform()->Rotation();
    // A nested original with its parent at x = 5 and a local x of 2 stands at 7. Its copy would
    // land at 2 as a root, so the world pose is put back. A template or root original keeps its
    // local values instead, read under the new parent.
    bool keepWorld = !original->IsTemplate() && original->Parent();
    if (parent) {
        raw->SetParentObject(parent->GetGameObject());
        parent->GetGameObject()->children_.push_back(std::move(copy));
    } else {
        Scene* scene = CreationScene();
        raw->scene_ = scene;
        scene->roots_.push_back(std::move(copy));
    }
    if (keepWorld) raw->transform_->SetPositionAndRotation(worldPos, worldRot);
    // An explicit position or rotation is in world space and overrides the pose kept above, each
    // on its own.
    if (position) raw->transform_->SetPosition(*position);
    if (rotation) raw->transform_->SetRotation(*rotation);
    // Wake the copy only now, so its Awake sees the final place and pose.
    LiveActivate(*raw);
    return raw;
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original) {
        Log::Error("ENGINE: Instantiate of a null object");
        return nullptr;
    }
    World* world = World::Current();
    if (!world) {
        Log::Error("ENGINE: Instantiate('" + original->Name() + "') with no world");
        return nullptr;
    }
    return world->InstantiateCopy(original, parent, nullptr, nullptr);
}

// Position and rotation are world values even when a parent is given.
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!original) {
        Log::Error("ENGINE: Instantiate of a null object");
        return nullptr;
    }
    World* world = World::Current();
    if (!world) {
        Log::Error("ENGINE: Instantiate('" + original->Name() + "') with no world");
        return nullptr;
    }
    return world->InstantiateCopy(original, parent, &position, &rotation);
}

void Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    // Without a current world the request is dropped silently.
    if (World* world = World::Current())
        world->Destroy(object, delaySeconds);
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    if (World* world = World::Current())
        world->DestroyImmediate(object);
}

} // namespace platform
