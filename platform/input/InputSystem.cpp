/*
 * Turns SDL events into the keyboard and gamepad state that action sets read, and into pointer
 * events for listeners. HandleSdlEvent is the hub: it tells the event listeners, then one switch
 * writes state_, opens or closes controllers, or passes mouse and touch on to HandlePointer.
 * Update runs the sets against state_ under a new frame number, so an event counts in a frame only
 * if it was handled before that. Listeners and sets may change the lists being walked, which is
 * why the loops use id snapshots and emptied slots.
 */
#include "platform/input/InputSystem.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// Keys by scancode (the key's place on the board), so WASD stays put on every layout.
std::optional<Key> KeyFromScancode(SDL_Scancode code) {
    // Letters run in the same unbroken order in both enums, so the distance from A carries over:
    // SDL_SCANCODE_D is 3 past A and gives Key::D.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    // SDL orders the digit row 1..9 then 0
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    switch (code) {
    // Key has Digit0 before Digit1, so 0 needs its own case; the offset used for 1..9 would turn
    // it into Digit1 + 9, which is Space.
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Enter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    default: return std::nullopt;
    }
}

// A switch and not an offset, because the enums differ in order: SDL puts the stick presses before
// the shoulders, GamepadButton after them. Buttons not listed, such as the guide button, give
// nullopt and leave the state alone.
std::optional<GamepadButton> ButtonFromSdl(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::ButtonSouth;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::ButtonEast;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::ButtonWest;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::ButtonNorth;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Select;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStickPress;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStickPress;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
    default: return std::nullopt;
    }
}

// SDL axes run -32768..32767; 32767 is full deflection either way.
float AxisValue(Sint16 raw) { return Mathf::Clamp(raw / 32767.f, -1.f, 1.f); }

} // namespace

InputSystem::InputSystem() = default;

// The controllers opened in OnGamepadAdded are closed here, as nothing else closes those still
// plugged in.
InputSystem::~InputSystem() { CloseGamepads(); }

InputSystem* InputSystem::Current() {
    World* world = World::Current();
    return world ? &world->GetSystem<InputSystem>() : nullptr;
}

void InputSystem::AddActionSet(const std::shared_ptr<InputActionSet>& set) {
    if (!set) {
        Log::Warning("INPUT: AddActionSet called with no set; ignored");
        return;
    }
    // An expired entry locks to null and so cannot match the set, which is known to be non-null
    // here.
    for (const auto& weak : sets_)
        if (weak.lock() == set) return;
    sets_.push_back(set);
}

bool InputSystem::RemoveActionSet(const InputActionSet* set) {
    // Without this check a null argument would match the first expired entry below, since that
    // locks to null too.
    if (!set) return false;
    auto it = std::find_if(sets_.begin(), sets_.end(), [&](const auto& weak) { return weak.lock().get() == set; });
    if (it == sets_.end()) return false;
    // emptied rather than erased, so an update under way keeps its place; the update prunes it
    it->reset();
    return true;
}

int InputSystem::ActionSetCount() const {
    // Removed and expired sets keep their slots until the next Update prunes them, so the vector's
    // size may be too high.
    return static_cast<int>(std::count_if(sets_.begin(), sets_.end(), [](const auto& weak) { return !weak.expired(); }));
}

void InputSystem::BeginFrame(float) { Update(); }

void InputSystem::Update() {
    // Raised before the sets run, so the first update is frame 1 and all sets of one update see
    // the same number.
    ++frame_;
    // sets added by a listener during this update first run next frame
    size_t count = sets_.size();
    // Walks by index because a listener that adds a set can reallocate the vector. The lock keeps
    // a set alive through its own update even if a listener drops its last owner, and the second
    // bound covers a nested Update that prunes the vector.
    for (size_t i = 0; i < count && i < sets_.size(); ++i)
        if (auto set = sets_[i].lock()) set->Update(state_, frame_);
    // Pruned only after the loop; erasing inside it would shift later sets into places already
    // passed, and they would miss this frame.
    std::erase_if(sets_, [](const auto& weak) { return weak.expired(); });
}

int InputSystem::PollEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return 0;
    // Counts the events taken from the queue, whether or not HandleSdlEvent used them.
    int count = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleSdlEvent(&event);
        ++count;
    }
    return count;
}

bool InputSystem::HandleSdlEvent(const void* sdlEvent) {
    if (!sdlEvent) return false;
    const auto& event = *static_cast<const SDL_Event*>(sdlEvent);

    // listeners (the UI, the window) hear every event first; by id snapshot so they may unsubscribe
    std::vector<int> ids;
    // The map is sorted by id and ids only grow, so listeners are called in the order they were
    // added.
    for (const auto& entry : eventListeners_) ids.push_back(entry.first);
    for (int id : ids) {
        auto it = eventListeners_.find(id);
        // Removed by an earlier listener during this same event. One added meanwhile is not in the
        // snapshot and first hears the next event.
        if (it == eventListeners_.end()) continue;
        // Called through a copy, so a listener that removes itself does not destroy the function
        // it is running in.
        EventListener listener = it->second;
        listener(sdlEvent);
    }

    switch (event.type) {
    case SDL_QUIT:
        Application::Quit();
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        auto key = KeyFromScancode(event.key.keysym.scancode);
        if (!key) return false;
        state_.SetKey(*key, event.type == SDL_KEYDOWN);
        return true;
    }
    case SDL_WINDOWEVENT:
        // key-ups that happen in another window never reach us
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            state_.ReleaseAllKeys();
            return true;
        }
        return false;
    case SDL_CONTROLLERDEVICEADDED:
        // The field has two meanings: a device index in an added event, an instance id in a
        // removed one. The two handlers take different numbers for that reason.
        OnGamepadAdded(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        OnGamepadRemoved(event.cdevice.which);
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        // Other open controllers send events too; only the current one may write the state.
        if (event.caxis.which != current_.InstanceId()) return false;
        // Full deflection to the negative side, -32768, divides to just below -1 and is clamped to
        // -1. Triggers report 0..32767, so they give 0..1.
        float value = AxisValue(event.caxis.value);
        // An event carries one axis, so the other is read back and written again: with the left
        // stick at (0.2, 0.5), an x of 0.8 gives (0.8, 0.5).
        Vector2 left = state_.GamepadStickValue(GamepadStick::Left);
        Vector2 right = state_.GamepadStickValue(GamepadStick::Right);
        // SDL's stick y grows downward; the game's grows upward
        switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: state_.SetGamepadStick(GamepadStick::Left, {value, left.y}); break;
        case SDL_CONTROLLER_AXIS_LEFTY: state_.SetGamepadStick(GamepadStick::Left, {left.x, -value}); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: state_.SetGamepadStick(GamepadStick::Right, {value, right.y}); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: state_.SetGamepadStick(GamepadStick::Right, {right.x, -value}); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: state_.SetGamepadTrigger(GamepadTrigger::Left, value); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: state_.SetGamepadTrigger(GamepadTrigger::Right, value); break;
        default: return false;
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (event.cbutton.which != current_.InstanceId()) return false;
        auto button = ButtonFromSdl(event.cbutton.button);
        if (!button) return false;
        state_.SetGamepadButton(*button, event.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return HandlePointer(sdlEvent);
    default:
        return false;
    }
}

// Expects only the mouse and finger types that HandleSdlEvent passes on: whatever is not a mouse
// event is read as a finger event below, which would misread the union for other types.
bool InputSystem::HandlePointer(const void* sdlEvent) {
    const auto& event = *static_cast<const SDL_Event*>(sdlEvent);
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // touches arrive as finger events too; only the left button is a pointer
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
        SendPointer({event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Phase::Down : PointerEvent::Phase::Up,
                     Vector2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)), 0});
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
        // Sent for every mouse motion, with or without a button held.
        SendPointer({PointerEvent::Phase::Move,
                     Vector2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)), 0});
        return true;
    default:
        break;
    }

    // fingers: positions come as 0..1 of the window under them
    const SDL_TouchFingerEvent& finger = event.tfinger;
    Vector2 position(finger.x, finger.y);
    // Looking up a window needs SDL's video part. A finger at (0.5, 0.25) in an 800 by 600 window
    // becomes (400, 150); with no video or no window the position stays in 0..1.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        if (SDL_Window* window = SDL_GetWindowFromID(finger.windowID)) {
            int width = 0, height = 0;
            SDL_GetWindowSize(window, &width, &height);
            position *= Vector2(static_cast<float>(width), static_cast<float>(height));
        }
    auto known = fingers_.find(finger.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        // A repeated down for a finger already touching is dropped, so it keeps one id and
        // listeners get one Down.
        if (known != fingers_.end()) return false;
        // the lowest free id, so a lone finger is always 1
        int id = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& e) { return e.second == id; })) ++id;
        // With fingers 1 and 2 down, lifting 1 frees its id: the next finger gets 1 while the
        // other stays 2.
        fingers_.emplace(finger.fingerId, id);
        SendPointer({PointerEvent::Phase::Down, position, id});
        return true;
    }
    if (known == fingers_.end()) return false; // a finger that went down before we listened
    // Copied out first, because erasing on finger up invalidates the iterator. The id is already
    // free when listeners hear the Up.
    int id = known->second;
    if (event.type == SDL_FINGERUP) fingers_.erase(known);
    SendPointer({event.type == SDL_FINGERUP ? PointerEvent::Phase::Up : PointerEvent::Phase::Move, position, id});
    return true;
}

// Uses the same id snapshot and copied call as HandleSdlEvent, so pointer listeners may also add
// or remove listeners while being called.
void InputSystem::SendPointer(const PointerEvent& event) {
    std::vector<int> ids;
    for (const auto& entry : pointerListeners_) ids.push_back(entry.first);
    for (int id : ids) {
        auto it = pointerListeners_.find(id);
        if (it == pointerListeners_.end()) continue;
        PointerListener listener = it->second;
        listener(event);
    }
}

int InputSystem::AddPointerListener(PointerListener listener) {
    if (!listener) {
        Log::Warning("INPUT: empty pointer listener ignored");
        return 0;
    }
    // Both kinds of listener draw from this one counter, which starts at 1. So 0 can mean refused,
    // and an id of one kind does not match a listener of the other.
    int id = nextListenerId_++;
    pointerListeners_.emplace(id, std::move(listener));
    return id;
}

bool InputSystem::RemovePointerListener(int id) { return pointerListeners_.erase(id) > 0; }

int InputSystem::AddEventListener(EventListener listener) {
    if (!listener) {
        Log::Warning("INPUT: empty event listener ignored");
        return 0;
    }
    int id = nextListenerId_++;
    eventListeners_.emplace(id, std::move(listener));
    return id;
}

bool InputSystem::RemoveEventListener(int id) { return eventListeners_.erase(id) > 0; }

bool InputSystem::OpenGamepads() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Warning(std::string("INPUT: game controllers unavailable: ") + SDL_GetError());
            return false;
        }
        // Remembered so that CloseGamepads stops the subsystem only if it was started here, not
        // when the host had it running.
        startedControllerSubsystem_ = true;
    }
    // controllers already plugged in also queue an added event; OnGamepadAdded skips repeats
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i)
        if (SDL_IsGameController(i)) OnGamepadAdded(i);
    return true;
}

void InputSystem::OnGamepadAdded(int deviceIndex) {
    // Device indices shift as controllers come and go, so repeats are recognised by instance id. A
    // negative id means SDL knows no such device and matches no pad.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (const Gamepad& pad : gamepads_)
        if (id >= 0 && pad.InstanceId() == id) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning("INPUT: gamepad " + std::to_string(deviceIndex) + " could not be opened: " + SDL_GetError());
        return;
    }
    // SDL may return null for the name, which must not reach a std::string.
    const char* name = SDL_GameControllerName(controller);
    SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    gamepads_.emplace_back(controller, instance, name ? name : "");
    Log::Info("INPUT: gamepad connected: " + gamepads_.back().Name());
    SelectCurrentGamepad();
}

void InputSystem::OnGamepadRemoved(int instanceId) {
    auto it = std::find_if(gamepads_.begin(), gamepads_.end(),
                           [&](const Gamepad& pad) { return pad.InstanceId() == instanceId; });
    // Also reached for a device that was never opened here, for example one whose opening failed.
    if (it == gamepads_.end()) return;
    Log::Info("INPUT: gamepad disconnected: " + it->Name());
    // The handle is read from the entry, so closing comes before the erase.
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->NativeController()));
    gamepads_.erase(it);
    SelectCurrentGamepad();
}

// The front of gamepads_ is the current one. With two connected, unplugging the first moves the
// state to the second; unplugging the second changes nothing and returns early, so held input is
// not reset.
void InputSystem::SelectCurrentGamepad() {
    Gamepad next = gamepads_.empty() ? Gamepad() : gamepads_.front();
    if (next.InstanceId() == current_.InstanceId() && next.IsConnected() == current_.IsConnected()) return;
    current_ = next;
    // the state restarts from rest; the new controller's events fill it from here
    state_.SetGamepadConnected(false);
    state_.SetGamepadConnected(current_.IsConnected());
}

void InputSystem::CloseGamepads() {
    for (const Gamepad& pad : gamepads_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.NativeController()));
    gamepads_.clear();
    current_ = Gamepad();
    state_.SetGamepadConnected(false);
    if (startedControllerSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        // Cleared so that a second call does not quit the subsystem again; SDL counts its starts
        // and stops.
        startedControllerSubsystem_ = false;
    }
}

} // namespace platform
