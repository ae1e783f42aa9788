// On-screen controls: the fixed joystick's handle range and dead zone, the floating stick,
// the button, and each of them driving the game's actions through its control path.

#include "InputTest.h"

using namespace platform;

namespace {

using Strings = std::vector<std::string>;

// Drives the on-screen widgets by calling their pointer methods directly, first on their own, then
// with an InputState, then in a world where Frame() carries their values to Move and Attack. A
// gesture is a press, drags and a lift, and the fixed joystick ignores drags outside a press. A
// widget with a control path writes its value on each pointer call; one without a path only tracks
// the pointer. Pointer and handle positions are in screen pixels with y down, while directions
// have y up, so the sign of y flips between the two.
void ExpectNear(const Vector2& actual, const Vector2& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

// The handle range is smaller than the radius, so a press on the rim already lies beyond full
// deflection. The dead zone of 0.2 corresponds to 0.2 * 80 = 16 pixels.
FixedJoystick::Settings Layout() {
    FixedJoystick::Settings settings;
    settings.center = {200, 800};
    settings.radiusPixels = 100;
    settings.handleRangePixels = 80;
    settings.deadZone = 0.2f;
    return settings;
}

struct AimCase {
    const char* name;
    Vector2 offset;    // pointer minus centre, screen pixels (y down)
    Vector2 direction; // expected, y up
    Vector2 handle;    // expected handle offset from the centre, screen pixels
};

// The offset is divided by 80 and clamped to length 1. (60, -80) has length 100, so it shrinks to
// (48, -64) for the handle and reads (0.6, 0.8). (8, 8) has length 11.3, or 0.14 of the range, and
// reads zero while the handle still follows the finger. Exactly 0.2 is kept, and it is not
// stretched the way the gamepad stick's band is.
TEST(FixedJoystickTest, DirectionIsTheOffsetOverTheHandleRangeClampedAndDeadZoned) {
    const AimCase cases[] = {
        {"centre", {0, 0}, {0, 0}, {0, 0}},
        {"half right", {40, 0}, {0.5f, 0}, {40, 0}},
        {"full up", {0, -80}, {0, 1}, {0, -80}},
        {"past the range down", {0, 160}, {0, -1}, {0, 80}},
        {"past the range diagonally", {60, -80}, {0.6f, 0.8f}, {48, -64}},
        {"inside the dead zone", {8, 8}, {0, 0}, {8, 8}},
        {"on the dead zone's edge", {-16, 0}, {-0.2f, 0}, {-16, 0}},
    };
    for (const AimCase& c : cases) {
        FixedJoystick joystick(Layout());
        // A drag counts only after a press, and pressing the centre adds no direction of its own.
        ASSERT_TRUE(joystick.OnPointerDown(joystick.Center()));
        joystick.OnDrag(joystick.Center() + c.offset);
        ExpectNear(joystick.Direction(), c.direction, c.name);
        ExpectNear(joystick.HandlePosition() - joystick.Center(), c.handle, c.name);
        EXPECT_LE(glm::length(joystick.Direction()), 1.f + 1e-6f) << c.name;
        EXPECT_EQ(joystick.Horizontal(), joystick.Direction().x);
        EXPECT_EQ(joystick.Vertical(), joystick.Direction().y);
    }
}

TEST(FixedJoystickTest, PressesOutsideTheBackgroundAndStrayDragsAreIgnored) {
    FixedJoystick joystick(Layout());
    joystick.OnDrag({260, 800}); // no press yet
    EXPECT_EQ(joystick.Direction(), Vector2(0.f));
    EXPECT_FALSE(joystick.OnPointerDown({200, 901})); // 101 px from the centre
    EXPECT_FALSE(joystick.IsDragging());
    // The refused press must not have started a drag, so this one has no effect either.
    joystick.OnDrag({260, 800});
    EXPECT_EQ(joystick.Direction(), Vector2(0.f));

    // a press on the rim aims at once
    EXPECT_TRUE(joystick.OnPointerDown({300, 800}));
    EXPECT_TRUE(joystick.IsDragging());
    // The press is 100 pixels out, 100 / 80 = 1.25 of the range, and is clamped to 1.
    EXPECT_EQ(joystick.Direction(), Vector2(1, 0));
}

TEST(FixedJoystickTest, PointerUpCentresTheHandleAndZeroesTheDirection) {
    FixedJoystick joystick(Layout());
    joystick.OnPointerDown({200, 800});
    joystick.OnDrag({150, 760});
    // Makes sure there is a direction to lose, so that the zero after the lift means something.
    ASSERT_NE(joystick.Direction(), Vector2(0.f));
    joystick.OnPointerUp();
    EXPECT_FALSE(joystick.IsDragging());
    EXPECT_EQ(joystick.Direction(), Vector2(0.f));
    EXPECT_EQ(joystick.HandlePosition(), joystick.Center());
    joystick.OnDrag({150, 760}); // after the lift: ignored
    EXPECT_EQ(joystick.Direction(), Vector2(0.f));
}

TEST(FixedJoystickTest, OneAxisJoysticksZeroTheOther) {
    FixedJoystick joystick(Layout());
    joystick.SetReportedAxes(FixedJoystick::Axes::Horizontal);
    joystick.OnPointerDown({200, 800});
    joystick.OnDrag({240, 720});
    // The drag is (0.5, 1) before clamping, with length 1.118. Reading 0.5, not the 0.447 that
    // clamping both axes would give, shows that the unused axis is dropped before the clamp.
    ExpectNear(joystick.Direction(), {0.5f, 0}, "horizontal");
    joystick.SetReportedAxes(FixedJoystick::Axes::Vertical);
    // The same position is dragged again so that the direction is worked out under the new
    // setting.
    joystick.OnDrag({240, 720});
    ExpectNear(joystick.Direction(), {0, 1}, "vertical");
}

TEST(FixedJoystickTest, BadSettingsAreRefusedOrClampedWithWarnings) {
    Log::SetConsoleEnabled(false);
    LogCapture log;
    FixedJoystick joystick;
    joystick.SetRadius(0);
    joystick.SetHandleRange(-5);
    joystick.SetDeadZone(1.5f);
    // A radius of 0 and a negative handle range are refused and leave the default of 100, while a
    // dead zone outside 0..1 is moved to the nearer end. Each of the four calls warns once.
    EXPECT_EQ(joystick.Radius(), 100.f);
    EXPECT_EQ(joystick.HandleRange(), 100.f);
    EXPECT_EQ(joystick.DeadZone(), 1.f);
    joystick.SetDeadZone(-0.5f);
    EXPECT_EQ(joystick.DeadZone(), 0.f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "INPUT: joystick"), 4);
    Log::SetConsoleEnabled(true);
}

TEST(FixedJoystickTest, WithoutAWorldAPathedJoystickWarnsAndStillTracks) {
    Log::SetConsoleEnabled(false);
    // The test means something only with no current world, since that is where a widget with a
    // path looks for its input system.
    ASSERT_EQ(World::Current(), nullptr);
    LogCapture log;
    FixedJoystick joystick(Layout(), InputActionSet::ON_SCREEN_JOYSTICK);
    joystick.OnPointerDown({200, 720});
    EXPECT_EQ(joystick.Direction(), Vector2(0, 1));
    EXPECT_EQ(log.Count(LogLevel::Warning, "has no input system to write to"), 1);
    Log::SetConsoleEnabled(true);
}

TEST(OnScreenStickTest, FollowsThePointerFromWhereItWentDownWithinItsRange) {
    InputState state;
    OnScreenStick stick("<OnScreen>/leftStick", 50.f);
    // Giving the state directly lets the widget work without a world.
    stick.SetTargetState(&state);
    // The press point becomes the origin, so the value starts at zero wherever the finger lands.
    stick.OnPointerDown({100, 100});
    EXPECT_EQ(stick.Value(), Vector2(0.f));
    stick.OnDrag({110, 120});
    // The offset (10, 20) over the range of 50 is (0.2, 0.4), with y flipped for the value.
    ExpectNear(stick.Value(), {0.2f, -0.4f}, "inside");
    stick.OnDrag({300, 100});
    ExpectNear(stick.Value(), {1, 0}, "clamped");
    // The pointer is 200 pixels to the right, but the handle stops at the range: 100 + 50 = 150.
    ExpectNear(stick.HandlePosition(), {150, 100}, "handle at the range");
    ExpectNear(state.OnScreenValue("<OnScreen>/leftStick"), {1, 0}, "sent");
    stick.OnPointerUp();
    EXPECT_EQ(stick.Value(), Vector2(0.f));
    EXPECT_EQ(state.OnScreenValue("<OnScreen>/leftStick"), Vector2(0.f));
    EXPECT_FALSE(stick.IsHeld());
}

TEST(OnScreenControlTest, PathsMustBeOnScreenAndMovingAHeldControlReleasesTheOldPath) {
    Log::SetConsoleEnabled(false);
    InputState state;
    OnScreenButton button("<OnScreen>/attack");
    button.SetTargetState(&state);
    button.OnPointerDown();
    EXPECT_EQ(state.OnScreenValue("<OnScreen>/attack"), Vector2(1, 0));

    LogCapture log;
    button.SetPath("<Keyboard>/space");
    // A refused path leaves the old one in place, so the held button goes on writing where it did
    // before.
    EXPECT_EQ(button.Path(), "<OnScreen>/attack");
    EXPECT_EQ(log.Count(LogLevel::Warning, "refused"), 1);

    button.SetPath("<OnScreen>/special");
    // The old path has to be zeroed at the moment of the change. The later lift writes only to the
    // new path, so attack would otherwise stay pressed.
    EXPECT_EQ(state.OnScreenValue("<OnScreen>/attack"), Vector2(0.f));
    EXPECT_EQ(state.OnScreenValue("<OnScreen>/special"), Vector2(1, 0));

    OnScreenButton nowhere; // no path: warns once however often it is pressed
    nowhere.SetTargetState(&state);
    nowhere.OnPointerDown();
    nowhere.OnPointerUp();
    EXPECT_EQ(log.Count(LogLevel::Warning, "has no control path"), 1);
    Log::SetConsoleEnabled(true);
}

TEST_F(InputTest, OnScreenJoystickDrivesMoveAndReleasingItCancels) {
    PhaseLog phases;
    phases.Listen(*move);
    FixedJoystick joystick(Layout(), InputActionSet::ON_SCREEN_JOYSTICK);
    joystick.OnPointerDown({200, 800});
    Frame();
    // Touching the joystick is not yet input: Move starts only once its vector differs from zero.
    EXPECT_TRUE(phases.calls.empty()); // the centre reads zero

    joystick.OnDrag({200, 720});
    Frame();
    EXPECT_EQ(move->ReadVector2(), Vector2(0, 1));
    joystick.OnDrag({240, 800});
    Frame();
    // 40 of 80 pixels is 0.5. Move is already under way, so this change of vector adds a second
    // performed and no new started.
    ExpectNear(move->ReadVector2(), {0.5f, 0}, "half right");

    joystick.OnPointerUp();
    Frame();
    EXPECT_EQ(move->ReadVector2(), Vector2(0.f));
    EXPECT_EQ(phases.calls, (Strings{"Move:started", "Move:performed", "Move:performed", "Move:cancelled"}));
}

TEST_F(InputTest, JoystickWithoutAPathLeavesSendingToItsBridge) {
    FixedJoystick joystick(Layout());
    joystick.OnPointerDown({200, 800});
    joystick.OnDrag({200, 720});
    Frame();
    // The widget itself points fully up here, but without a path nothing has been written to the
    // state.
    EXPECT_EQ(move->ReadVector2(), Vector2(0.f));
    // the game's bridge sends what the widget shows on each drag
    State().SetOnScreenValue(InputActionSet::ON_SCREEN_JOYSTICK, joystick.Direction());
    Frame();
    EXPECT_EQ(move->ReadVector2(), Vector2(0, 1));
}

TEST_F(InputTest, OnScreenButtonPressesAttackForOneFrameEdge) {
    OnScreenButton button(InputActionSet::ON_SCREEN_ATTACK);
    button.OnPointerDown();
    Frame();
    EXPECT_TRUE(attack->WasPressedThisFrame());
    // The button is still held and sends nothing new, so the edge ends while the pressed state
    // stays.
    Frame();
    EXPECT_TRUE(attack->IsPressed());
    EXPECT_FALSE(attack->WasPressedThisFrame());
    button.OnPointerUp();
    Frame();
    EXPECT_TRUE(attack->WasReleasedThisFrame());
}

} // namespace

namespace {

TEST_F(InputTest, ControlDestroyedWhileHeldReleasesItsPath) {
    {
        // The inner block ends the lives of both widgets while they are held, with no pointer-up
        // call.
        OnScreenButton button(InputActionSet::ON_SCREEN_ATTACK);
        FixedJoystick joystick(Layout(), InputActionSet::ON_SCREEN_JOYSTICK);
        button.OnPointerDown();
        joystick.OnPointerDown({300, 800});
        Frame();
        ASSERT_TRUE(attack->IsPressed());
        // The press on the rim is clamped to full right, so there is a value to clear as well as a
        // button.
        ASSERT_EQ(move->ReadVector2(), Vector2(1, 0));
    }
    Frame();
    // The input state outlives the widgets, so their destruction has to write the zeros. Otherwise
    // Attack would stay pressed with no widget left to release it.
    EXPECT_TRUE(attack->WasReleasedThisFrame());
    EXPECT_EQ(move->ReadVector2(), Vector2(0.f));
}

} // namespace
