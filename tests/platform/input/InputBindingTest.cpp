// Bindings: the keyboard composite, the stick's radial dead zone, and what a state reads.

#include "platform/engine/Log.h"
#include "platform/input/InputActionSet.h"
#include "platform/input/InputBinding.h"
#include "platform/input/InputState.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace platform;

namespace {

// Checks how an InputBinding turns an InputState into a Vector2, with no world and no actions
// involved. A test fills a state through its setters, then evaluates a binding or reads a control
// path directly and compares the result. Reading a path gives the stored value, while dead zones
// and the normalising of key diagonals belong to the binding, so the two are tested apart. The
// refusal test switches console logging off and back on, because that switch is static and would
// otherwise stay off for later tests.
constexpr float DIAGONAL = 0.70710678f; // 1/sqrt(2): a diagonal of length 1

// Compares each axis with a small tolerance, since normalising and rescaling leave rounding
// errors. The text names the table row that failed.
void ExpectNear(const Vector2& actual, const Vector2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

// The four lists are up, down, left and right in that order, and the order alone fixes the signs:
// the first gives +y, the second -y. Two keys in one list are alternatives for the same direction.
InputBinding Wasd(InputBinding::CompositeMode mode = InputBinding::CompositeMode::DigitalNormalized) {
    return InputBinding::Composite2D({"<Keyboard>/w", "<Keyboard>/upArrow"}, {"<Keyboard>/s", "<Keyboard>/downArrow"},
                                     {"<Keyboard>/a", "<Keyboard>/leftArrow"},
                                     {"<Keyboard>/d", "<Keyboard>/rightArrow"}, mode);
}

// The held list does not own its keys. They live as long as the row that was brace-initialised
// with them, so a copy of a row must not outlive the original.
struct CompositeCase {
    const char* name;
    std::initializer_list<Key> held;
    Vector2 expected;
};

// Directions are summed first and normalised afterwards. W+S+D gives y = 1 - 1 = 0 and x = 1, a
// full step right, while W+D gives (1, 1) scaled by 1/sqrt(2). Two keys for one direction count
// once, so W with the up arrow is still (0, 1).
TEST(InputBindingTest, CompositeNormalisesDiagonalsAndCancelsOppositeKeys) {
    const CompositeCase cases[] = {
        {"none", {}, {0, 0}},
        {"W", {Key::W}, {0, 1}},
        {"S", {Key::S}, {0, -1}},
        {"A", {Key::A}, {-1, 0}},
        {"D", {Key::D}, {1, 0}},
        {"W+D", {Key::W, Key::D}, {DIAGONAL, DIAGONAL}},
        {"S+A", {Key::S, Key::A}, {-DIAGONAL, -DIAGONAL}},
        {"W+S", {Key::W, Key::S}, {0, 0}},
        {"A+D", {Key::A, Key::D}, {0, 0}},
        {"W+S+D", {Key::W, Key::S, Key::D}, {1, 0}},
        {"all four", {Key::W, Key::A, Key::S, Key::D}, {0, 0}},
        {"W+up arrow", {Key::W, Key::UpArrow}, {0, 1}},
        {"W+right arrow", {Key::W, Key::RightArrow}, {DIAGONAL, DIAGONAL}},
        {"left arrow", {Key::LeftArrow}, {-1, 0}},
        {"unbound key", {Key::Q}, {0, 0}},
    };
    // One binding serves all rows while each row gets a fresh state, so a result can depend only
    // on the keys held in that row.
    InputBinding binding = Wasd();
    for (const CompositeCase& c : cases) {
        InputState state;
        for (Key key : c.held) state.SetKey(key, true);
        ExpectNear(binding.Evaluate(state), c.expected, c.name);
    }
}

TEST(InputBindingTest, DigitalCompositeKeepsEachAxisWhole) {
    InputState state;
    state.SetKey(Key::W, true);
    state.SetKey(Key::D, true);
    // Without normalising, the diagonal has length 1.414, so a caller that uses it as a speed
    // moves faster diagonally.
    ExpectNear(Wasd(InputBinding::CompositeMode::Digital).Evaluate(state), {1, 1}, "W+D digital");
}

struct DeadZoneCase {
    Vector2 stick;
    Vector2 expected;
};

// Between the two limits the new length is (length - 0.125) / 0.8 and the direction is kept. For
// (0.5, 0.5) that is (0.7071 - 0.125) / 0.8 = 0.7276, and 0.7276 * 0.7071 = 0.5145 on each axis.
TEST(InputBindingTest, StickDeadZoneIsRadialAndRescalesTheBandBetween) {
    // defaults: below 0.125 reads zero, from 0.925 full length, the 0.8 between is stretched to 0..1
    const DeadZoneCase cases[] = {
        {{0, 0}, {0, 0}},
        {{0.1f, 0}, {0, 0}},                      // resting drift
        {{0.08f, 0.08f}, {0, 0}},                 // length 0.113: inside the circle though each axis is 0.08
        {{0.525f, 0}, {0.5f, 0}},                 // half-way through the band
        {{0, -0.525f}, {0, -0.5f}},
        {{0.5f, 0.5f}, {0.5145147f, 0.5145147f}}, // length 0.7071 -> 0.7276, same direction
        {{0.6f, 0.8f}, {0.6f, 0.8f}},             // length 1 reads length 1
        {{-0.95f, 0}, {-1, 0}},                   // past the rim: full length
    };
    InputBinding binding = InputBinding::Control("<Gamepad>/leftStick").WithDeadZone(RadialDeadZone{});
    for (const DeadZoneCase& c : cases) {
        InputState state;
        state.SetGamepadStick(GamepadStick::Left, c.stick);
        ExpectNear(binding.Evaluate(state), c.expected, "stick");
    }
}

TEST(InputBindingTest, StateReadsButtonsAsOneTriggersAsTheirPullAndUnsentOnScreenAsZero) {
    InputState state;
    state.SetGamepadButton(GamepadButton::ButtonSouth, true);
    state.SetGamepadTrigger(GamepadTrigger::Right, 0.4f);
    state.SetGamepadStick(GamepadStick::Left, {2.f, -3.f}); // beyond the rim: clamped per axis
    // Buttons and triggers have a single value, which is carried in x while y stays 0.
    EXPECT_EQ(state.Read(ControlPath::TryParse("<Gamepad>/buttonSouth")), Vector2(1, 0));
    EXPECT_EQ(state.Read(ControlPath::TryParse("<Gamepad>/buttonEast")), Vector2(0, 0));
    EXPECT_EQ(state.Read(ControlPath::TryParse("<Gamepad>/rightTrigger")), Vector2(0.4f, 0));
    // Clamping each axis on its own leaves a corner of length 1.414. The state does not shorten
    // it; that is left to the binding's dead zone.
    EXPECT_EQ(state.Read(ControlPath::TryParse("<Gamepad>/leftStick")), Vector2(1, -1));
    EXPECT_EQ(state.Read(ControlPath::TryParse("<OnScreen>/nothingSent")), Vector2(0, 0));

    // losing the gamepad drops everything it held
    state.SetGamepadConnected(true);
    // An unplugged pad can send no release for what was held, so without this clearing a button
    // could stay down after the pad is gone.
    state.SetGamepadConnected(false);
    EXPECT_EQ(state.Read(ControlPath::TryParse("<Gamepad>/buttonSouth")), Vector2(0, 0));
    EXPECT_EQ(state.Read(ControlPath::TryParse("<Gamepad>/leftStick")), Vector2(0, 0));
}

TEST(InputBindingTest, OnScreenValuesAreKeyedByPathIgnoringCaseAndOtherDevicesAreRefused) {
    InputState state;
    state.SetOnScreenValue("<OnScreen>/Joystick", {0.25f, -0.5f});
    EXPECT_EQ(state.OnScreenValue("<onscreen>/joystick"), Vector2(0.25f, -0.5f));
    // The action set's own constant finds the same entry, so a widget and a binding may spell the
    // path with different case and still meet.
    EXPECT_EQ(state.Read(ControlPath::TryParse(InputActionSet::ON_SCREEN_JOYSTICK)), Vector2(0.25f, -0.5f));

    platform::Log::SetConsoleEnabled(false);
    LogCapture log;
    // The refusal keeps on-screen controls from pressing keys: the value is dropped with a warning
    // and W stays up.
    state.SetOnScreenValue("<Keyboard>/w", {1, 0});
    EXPECT_FALSE(state.IsKeyDown(Key::W));
    EXPECT_EQ(log.Count(LogLevel::Warning, "is not an on-screen control path"), 1);
    platform::Log::SetConsoleEnabled(true);
}

TEST(InputBindingTest, BindingsReportThePathsTheyRead) {
    InputBinding wasd = Wasd();
    // Four directions with two keys each.
    EXPECT_EQ(wasd.Paths().size(), 8u);
    EXPECT_TRUE(wasd.Reads("<keyboard>/UpArrow"));
    EXPECT_FALSE(wasd.Reads("<Keyboard>/j"));
    EXPECT_TRUE(InputBinding::Control("<OnScreen>/joystick").Reads("<OnScreen>/Joystick"));
    // Text that does not parse as a path simply matches nothing.
    EXPECT_FALSE(InputBinding::Control("<OnScreen>/joystick").Reads("not a path"));
}

} // namespace
