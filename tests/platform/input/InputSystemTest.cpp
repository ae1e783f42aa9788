// The input system reading SDL: keyboard, focus and quit events built by hand, and a virtual
// game controller that SDL drives like a plugged-in pad (sticks, buttons, rumble, unplugging).

#include "InputTest.h"

#include <SDL.h>

using namespace platform;

namespace {

// Feeds hand-built SDL events and a virtual controller to the InputSystem and checks what reaches
// the InputState, the actions and the listeners. HandleSdlEvent() writes the state at once, so
// keys are checked right after the call, while Move and Attack follow only when the world steps.
// Its result tells whether the system used the event: true here for mapped keys, focus loss and
// quit, false for an unmapped key or an unknown controller. The builder functions zero the event
// first and fill in only the fields a test needs. Mouse and finger input also goes out to pointer
// listeners as one stream, told apart by pointer id.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = code;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

struct KeyCase {
    SDL_Scancode code;
    Key key;
};

// The events carry only a scancode and leave the key symbol at zero, so the mapping has to come
// from the physical position and holds for any keyboard layout.
TEST_F(InputTest, KeyEventsPressAndReleaseKeysByTheirPlaceOnTheBoard) {
    const KeyCase cases[] = {{SDL_SCANCODE_W, Key::W},          {SDL_SCANCODE_J, Key::J},
                             {SDL_SCANCODE_SPACE, Key::Space},  {SDL_SCANCODE_UP, Key::UpArrow},
                             {SDL_SCANCODE_RIGHT, Key::RightArrow}, {SDL_SCANCODE_1, Key::Digit1},
                             {SDL_SCANCODE_0, Key::Digit0},     {SDL_SCANCODE_LSHIFT, Key::LeftShift}};
    for (const KeyCase& c : cases) {
        SDL_Event down = KeyEvent(SDL_KEYDOWN, c.code);
        EXPECT_TRUE(input->HandleSdlEvent(&down));
        EXPECT_TRUE(State().IsKeyDown(c.key)) << ControlPath::KeyName(c.key);
        SDL_Event up = KeyEvent(SDL_KEYUP, c.code);
        input->HandleSdlEvent(&up);
        EXPECT_FALSE(State().IsKeyDown(c.key)) << ControlPath::KeyName(c.key);
    }
    // F5 has no entry in the key mapping, so the event is reported as unused.
    SDL_Event unknown = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F5);
    EXPECT_FALSE(input->HandleSdlEvent(&unknown));
    EXPECT_FALSE(input->HandleSdlEvent(nullptr));
}

TEST_F(InputTest, KeyEventsDriveMoveAndAttackThroughTheFrame) {
    for (SDL_Scancode code : {SDL_SCANCODE_W, SDL_SCANCODE_D, SDL_SCANCODE_SPACE}) {
        SDL_Event down = KeyEvent(SDL_KEYDOWN, code);
        input->HandleSdlEvent(&down);
    }
    SDL_Event repeat = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true); // held key auto-repeat
    // The repeat arrives before the frame runs and must not disturb the press: the edge below
    // still has to appear.
    input->HandleSdlEvent(&repeat);
    Frame();
    // W and D together give a diagonal of length 1, so each axis is 1/sqrt(2).
    EXPECT_NEAR(move->ReadVector2().x, 0.70710678f, 1e-6f);
    EXPECT_NEAR(move->ReadVector2().y, 0.70710678f, 1e-6f);
    EXPECT_TRUE(attack->WasPressedThisFrame());
}

TEST_F(InputTest, LosingFocusReleasesEveryKey) {
    SDL_Event down = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A);
    input->HandleSdlEvent(&down);
    Frame();
    // The release edge checked below can only appear if the action was pressed in an earlier
    // frame.
    ASSERT_TRUE(move->IsPressed());
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    // Focus loss is a sub-type of the general window event, so both fields have to be set.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_TRUE(input->HandleSdlEvent(&focus));
    Frame();
    // No key-up event was sent. A window without focus does not receive it, so a key that was not
    // cleared here would stay held after the player has let go.
    EXPECT_FALSE(State().IsKeyDown(Key::A));
    EXPECT_TRUE(move->WasReleasedThisFrame());
}

TEST_F(InputTest, QuitEventAsksTheApplicationToQuit) {
    // The request is application-wide and not part of the fixture, so one left over from earlier
    // would let the check below pass without the event doing anything.
    ASSERT_FALSE(Application::IsQuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(input->HandleSdlEvent(&quit));
    EXPECT_TRUE(Application::IsQuitRequested());
    Application::BeginRun();
}

TEST_F(InputTest, EventListenersHearEveryEventFirstAndMayLeave) {
    std::vector<Uint32> heard;
    // Starts as true so that the false expected below can only come from the listener having run.
    bool keyDownWhenHeard = true;
    int id = input->AddEventListener([&](const void* raw) {
        // Listeners receive an untyped pointer and have to cast it to SDL_Event themselves.
        heard.push_back(static_cast<const SDL_Event*>(raw)->type);
        keyDownWhenHeard = State().IsKeyDown(Key::W);
    });
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN; // for the UI: the input system leaves it alone
    // The system does not use the event, yet the listener hears it all the same.
    EXPECT_FALSE(input->HandleSdlEvent(&mouse));
    SDL_Event key = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W);
    input->HandleSdlEvent(&key);
    EXPECT_EQ(heard, (std::vector<Uint32>{SDL_MOUSEBUTTONDOWN, SDL_KEYDOWN}));
    // The last event heard was W going down, and the listener still saw the key up. Listeners
    // therefore run before the event changes the state.
    EXPECT_FALSE(keyDownWhenHeard);
    EXPECT_TRUE(input->RemoveEventListener(id));
    EXPECT_FALSE(input->RemoveEventListener(id));
    input->HandleSdlEvent(&mouse);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(InputTest, ControllerEventsFromAnUnknownControllerAreIgnoredAndRumbleWithoutOneDoesNothing) {
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    // This field is the controller's instance id. No controller is open, so 7 matches none and the
    // axis value is dropped.
    axis.caxis.which = 7;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    axis.caxis.value = 32767;
    EXPECT_FALSE(input->HandleSdlEvent(&axis));
    EXPECT_EQ(State().GamepadStickValue(GamepadStick::Left), Vector2(0.f));
    EXPECT_FALSE(input->CurrentGamepad().IsConnected());
    // With no controller open, a disconnected Gamepad is returned whose id is -1, so callers can
    // ask it for anything without testing for null.
    EXPECT_EQ(input->CurrentGamepad().InstanceId(), -1);
    EXPECT_FALSE(input->CurrentGamepad().Rumble(1.f, 1.f, 0.5f));
    EXPECT_FALSE(Gamepad().Rumble(0.5f, 0.5f, 0.1f));
}

// Filled by SDL through the device's user data pointer, so it has to outlive the attached pad.
struct RumbleLog {
    int calls = 0;
    Uint16 low = 0, high = 0;
};

// A pad SDL treats as plugged in; its axes and buttons follow the game controller layout.
int AttachVirtualPad(RumbleLog& rumble) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit for each axis the pad has: with SDL's six axes this is (1 << 6) - 1 = 63, the lowest
    // six bits.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "Test Pad";
    desc.userdata = &rumble;
    // SDL takes a plain C function pointer, so the lambda may capture nothing and gets its log
    // through userdata. Returning 0 tells SDL that the rumble worked.
    desc.Rumble = [](void* userdata, Uint16 low, Uint16 high) {
        auto* log = static_cast<RumbleLog*>(userdata);
        ++log->calls;
        log->low = low;
        log->high = high;
        return 0;
    };
    // The result is a device index, negative on failure. The caller needs the same index again to
    // detach the pad.
    return SDL_JoystickAttachVirtualEx(&desc);
}

TEST_F(InputTest, VirtualControllerFeedsSticksAndButtonsRumblesAndUnplugs) {
    // Machines without controller support skip the test instead of failing it, and the same goes
    // for the virtual device below.
    if (!input->OpenGamepads()) GTEST_SKIP() << "SDL game controllers unavailable: " << SDL_GetError();
    RumbleLog rumble;
    int device = AttachVirtualPad(rumble);
    if (device < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    input->PollEvents(); // the added event opens it
    ASSERT_EQ(input->GamepadCount(), 1);
    const Gamepad& pad = input->CurrentGamepad();
    ASSERT_TRUE(pad.IsConnected());
    EXPECT_TRUE(State().IsGamepadConnected());
    EXPECT_FALSE(pad.Name().empty());

    // full right and full up (SDL's y grows downward), south button held
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(pad.NativeController()));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    // The virtual values turn into controller events only when SDL is polled, so polling has to
    // come before the step that updates the actions.
    input->PollEvents();
    Step();
    // Up is -32768 in SDL and right is 32767, and both must become exactly 1 although the two ends
    // of the range differ by one.
    EXPECT_EQ(State().GamepadStickValue(GamepadStick::Left), Vector2(1, 1));
    EXPECT_EQ(State().GamepadTriggerValue(GamepadTrigger::Right), 1.f);
    EXPECT_TRUE(State().IsGamepadButtonDown(GamepadButton::ButtonSouth));
    EXPECT_NEAR(move->ReadVector2().x, 0.70710678f, 1e-6f); // the stick's square corner reads length 1
    EXPECT_NEAR(move->ReadVector2().y, 0.70710678f, 1e-6f);
    EXPECT_TRUE(attack->WasPressedThisFrame());

    // strengths are clamped to 0..1 and scaled to SDL's 16 bits
    EXPECT_TRUE(pad.Rumble(0.5f, 2.f, 0.25f));
    EXPECT_EQ(rumble.calls, 1);
    // Half strength is 0.5 * 65535 = 32767.5, rounded to 32768. The requested 2 is first clamped
    // to 1 and gives 65535.
    EXPECT_EQ(rumble.low, 32768);
    EXPECT_EQ(rumble.high, 65535);
    LogCapture log;
    // Both strengths are valid here; the negative duration is what gets the call refused.
    EXPECT_FALSE(pad.Rumble(1.f, 1.f, -1.f));
    EXPECT_EQ(log.Count(LogLevel::Warning, "INPUT: rumble of"), 1);

    // unplugging drops the pad and what it held
    SDL_JoystickDetachVirtual(device);
    // The removal also arrives as an event, so the pad counts as connected until this poll.
    input->PollEvents();
    Step();
    EXPECT_EQ(input->GamepadCount(), 0);
    EXPECT_FALSE(input->CurrentGamepad().IsConnected());
    EXPECT_FALSE(State().IsGamepadConnected());
    EXPECT_FALSE(input->CurrentGamepad().Rumble(1.f, 1.f, 0.1f));
    EXPECT_EQ(move->ReadVector2(), Vector2(0.f));
    // The test did not let go of the button, so this release comes from the unplugging itself.
    EXPECT_TRUE(attack->WasReleasedThisFrame());
}

} // namespace

namespace {

// The defaults describe the left button of a real mouse. Other buttons, and the id SDL uses for
// touch-made mouse events, have to be asked for.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// SDL gives finger positions as fractions of the window, from 0 to 1, not in pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// The defaulted comparison lets whole vectors of events be compared at once. It is exact, which
// works because the positions pass through unscaled.
struct Seen {
    PointerEvent::Phase phase;
    Vector2 position;
    int pointerId;
    bool operator==(const Seen&) const = default;
};

using Phase = PointerEvent::Phase;

// The mouse has id 0 and a finger takes the lowest free id from 1 up. Finger 555 gets 1 and 777
// gets 2; lifting 555 frees 1, which 999 then takes. SDL can repeat a touch as a mouse event, and
// without dropping those one tap would appear as two pointers.
TEST_F(InputTest, MouseAndFingersReachPointerListenersWithTheirOwnIds) {
    std::vector<Seen> seen;
    int id = input->AddPointerListener(
        [&](const PointerEvent& e) { seen.push_back({e.phase, e.position, e.pointerId}); });
    SDL_Event events[] = {
        MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20),
        MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT),          // not a pointer
        MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), // made up from a touch
        MouseButton(SDL_MOUSEBUTTONUP, 12, 22),
        Finger(SDL_FINGERDOWN, 555, 0.25f, 0.5f), // no window: stays 0..1
        Finger(SDL_FINGERDOWN, 777, 0.75f, 0.5f),
        Finger(SDL_FINGERMOTION, 555, 0.3f, 0.5f),
        Finger(SDL_FINGERUP, 555, 0.3f, 0.5f),
        Finger(SDL_FINGERDOWN, 999, 0.1f, 0.1f), // takes the freed id 1
        Finger(SDL_FINGERMOTION, 4242, 0.1f, 0.1f), // never went down: ignored
    };
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 30;
    motion.motion.y = 40;
    for (const SDL_Event& event : events) input->HandleSdlEvent(&event);
    // The left button is already up by now, so a mouse move is reported whether or not a button is
    // held.
    input->HandleSdlEvent(&motion);
    // Eleven events go in and eight come out. The right button, the touch-made mouse press and the
    // finger that did not go down are dropped.
    const std::vector<Seen> expected = {
        {Phase::Down, {10, 20}, 0},     {Phase::Up, {12, 22}, 0},      {Phase::Down, {0.25f, 0.5f}, 1},
        {Phase::Down, {0.75f, 0.5f}, 2}, {Phase::Move, {0.3f, 0.5f}, 1}, {Phase::Up, {0.3f, 0.5f}, 1},
        {Phase::Down, {0.1f, 0.1f}, 1}, {Phase::Move, {30, 40}, 0},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(input->RemovePointerListener(id));
    input->HandleSdlEvent(&motion);
    EXPECT_EQ(seen.size(), expected.size());
}

} // namespace
