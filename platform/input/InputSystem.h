#pragma once
// InputSystem: the world's input. It keeps the device state, reads SDL's keyboard and game
// controller events into it when SDL runs (and hands every event to listeners such as the UI,
// which takes mouse and touch), and updates the registered action sets once per frame.
//
// The world updates the actions at the start of every frame; the main loop feeds SDL events in
// (PollEvents, or HandleSdlEvent for events it has already taken) before World::Step, so
// components see this frame's actions in their Update; sets update in the order they were
// added and each set's actions in their order, which fixes the order of notifications.
// Headless runs and tests skip SDL and write State() directly.

#include "platform/engine/World.h"
#include "platform/input/Gamepad.h"
#include "platform/input/InputActionSet.h"
#include "platform/input/InputState.h"
#include "platform/input/PointerEvent.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {

class InputSystem final : public WorldSystem {
public:
    /// A listener of raw events; the argument is the const SDL_Event* (for platform modules only).
    using EventListener = std::function<void(const void* sdlEvent)>;
    /// A listener of pointers (mouse and fingers).
    using PointerListener = std::function<void(const PointerEvent&)>;

    /// A system with an empty state, no sets and no gamepads.
    InputSystem();
    ~InputSystem() override;

    /// The current world's input system (made on first use), or null when there is no world.
    static InputSystem* Current();

    /// The device state actions read; tests and on-screen controls write it.
    InputState& State() { return state_; }
    /// The device state, read-only.
    const InputState& State() const { return state_; }

    /// Updates a set every frame from now on; the system holds it weakly, so a set ends with its
    /// owner. Adding a set twice is ignored.
    void AddActionSet(const std::shared_ptr<InputActionSet>& set);
    /// Stops updating a set; false when it was not added.
    bool RemoveActionSet(const InputActionSet* set);
    /// How many live sets are updated.
    int ActionSetCount() const;

    /// The world calls this first thing every frame: updates the actions from the state. The
    /// main loop hands SDL events over (PollEvents or HandleSdlEvent) before stepping the world.
    void BeginFrame(float dt) override;
    /// Updates every registered set's actions from the state; one call per frame.
    void Update();
    /// How many times Update ran (the frame number actions compare against).
    int64_t FrameNumber() const { return frame_; }

    /// Handles every pending SDL event; returns how many there were (0 when SDL's event queue
    /// was never started, as in headless runs).
    int PollEvents();
    /// Handles one SDL event (a const SDL_Event*): listeners hear it first, then keys, focus,
    /// quit and game controller events update the state. True when the input system used it.
    bool HandleSdlEvent(const void* sdlEvent);
    /// Hears every event PollEvents or HandleSdlEvent sees; returns an id for RemoveEventListener.
    int AddEventListener(EventListener listener);
    /// Removes an event listener; false for an unknown id.
    bool RemoveEventListener(int id);
    /// Hears the left mouse button, mouse motion and fingers, translated from SDL events (the
    /// mouse events SDL makes up from touches are skipped); returns an id for RemovePointerListener.
    int AddPointerListener(PointerListener listener);
    /// Removes a pointer listener; false for an unknown id.
    bool RemovePointerListener(int id);

    /// Starts SDL's game controller support and opens the controllers already plugged in; later
    /// ones arrive as events. False (with a warning) when SDL refuses.
    bool OpenGamepads();
    /// The gamepad the state follows (the first one connected), or a disconnected one.
    const Gamepad& CurrentGamepad() const { return current_; }
    /// How many controllers are open.
    int GamepadCount() const { return static_cast<int>(gamepads_.size()); }

private:
    void OnGamepadAdded(int deviceIndex);
    void OnGamepadRemoved(int instanceId);
    void SelectCurrentGamepad();
    void CloseGamepads();
    bool HandlePointer(const void* sdlEvent);
    void SendPointer(const PointerEvent& event);

    InputState state_;
    std::vector<std::weak_ptr<InputActionSet>> sets_;
    int64_t frame_ = 0;
    std::map<int, EventListener> eventListeners_;
    std::map<int, PointerListener> pointerListeners_;
    std::map<int64_t, int> fingers_; // SDL finger id -> pointer id
    int nextListenerId_ = 1;
    std::vector<Gamepad> gamepads_; // open controllers in the order they arrived
    Gamepad current_;
    bool startedControllerSubsystem_ = false;
};

} // namespace platform
