// Control paths name keys, gamepad controls and on-screen controls; unknown ones read zero.

#include "platform/engine/Log.h"
#include "platform/input/ControlPath.h"
#include "platform/input/InputState.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// One accepted spelling with the device it selects and the form it is normalised to. Keyboard
// names return to their listed case, as "UPARROW" to "upArrow", while gamepad and on-screen names
// become lower case.
struct PathCase {
    const char* text;
    ControlPath::Device device;
    const char* canonical;
};

TEST(ControlPathTest, ParsesEachDeviceIgnoringCase) {
    const PathCase cases[] = {
        {"<Keyboard>/w", ControlPath::Device::Keyboard, "<Keyboard>/w"},
        {"<keyboard>/UPARROW", ControlPath::Device::Keyboard, "<Keyboard>/upArrow"},
        {"<Keyboard>/space", ControlPath::Device::Keyboard, "<Keyboard>/space"},
        {"<Keyboard>/7", ControlPath::Device::Keyboard, "<Keyboard>/7"},
        {"<Gamepad>/leftStick", ControlPath::Device::Gamepad, "<Gamepad>/leftstick"},
        {"<Gamepad>/buttonSouth", ControlPath::Device::Gamepad, "<Gamepad>/buttonsouth"},
        {"<Gamepad>/dpad/up", ControlPath::Device::Gamepad, "<Gamepad>/dpad/up"},
        {"<Gamepad>/rightTrigger", ControlPath::Device::Gamepad, "<Gamepad>/righttrigger"},
        {"<OnScreen>/Joystick", ControlPath::Device::OnScreen, "<OnScreen>/joystick"},
    };
    for (const PathCase& c : cases) {
        ControlPath path = ControlPath::TryParse(c.text);
        EXPECT_TRUE(path.IsValid()) << c.text;
        EXPECT_EQ(path.GetDevice(), c.device) << c.text;
        EXPECT_EQ(path.CanonicalText(), c.canonical) << c.text;
        // The original spelling is kept next to the canonical one.
        EXPECT_EQ(path.Text(), c.text);
    }
}

TEST(ControlPathTest, ResolvesTheNamedControl) {
    EXPECT_EQ(ControlPath::TryParse("<Keyboard>/j").KeyboardKey(), Key::J);
    EXPECT_EQ(ControlPath::TryParse("<Keyboard>/0").KeyboardKey(), Key::Digit0);
    EXPECT_EQ(ControlPath::TryParse("<Keyboard>/rightArrow").KeyboardKey(), Key::RightArrow);
    ControlPath south = ControlPath::TryParse("<Gamepad>/buttonSouth");
    // A gamepad path holds one of several kinds of control, so the kind is checked before the
    // accessor that belongs to it.
    EXPECT_EQ(south.GetGamepadControl(), ControlPath::GamepadControl::Button);
    EXPECT_EQ(south.Button(), GamepadButton::ButtonSouth);
    ControlPath stick = ControlPath::TryParse("<Gamepad>/rightStick");
    EXPECT_EQ(stick.GetGamepadControl(), ControlPath::GamepadControl::Stick);
    EXPECT_EQ(stick.Stick(), GamepadStick::Right);
    EXPECT_EQ(ControlPath::TryParse("<Gamepad>/leftTrigger").Trigger(), GamepadTrigger::Left);
}

TEST(ControlPathTest, EveryKeyAndButtonNameParsesBackToItself) {
    // Count closes the enum and is not a key itself. The loop covers new keys without a change
    // here: one without a usable name, or sharing a name with another, fails to come back as
    // itself.
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        auto key = static_cast<Key>(i);
        std::string text = std::string("<Keyboard>/") + ControlPath::KeyName(key);
        EXPECT_EQ(ControlPath::TryParse(text).KeyboardKey(), key) << text;
    }
    for (int i = 0; i < static_cast<int>(GamepadButton::Count); ++i) {
        auto button = static_cast<GamepadButton>(i);
        std::string text = std::string("<Gamepad>/") + ControlPath::ButtonName(button);
        EXPECT_EQ(ControlPath::TryParse(text).Button(), button) << text;
    }
}

TEST(ControlPathTest, MalformedOrUnknownPathsAreInvalidReadZeroAndWarn) {
    // Keeps the warnings provoked here out of the console; LogCapture still counts them.
    Log::SetConsoleEnabled(false);
    // Each text breaks a different part: no device, no slash, no control name, an unknown device
    // or control, or a missing opening bracket.
    const char* bad[] = {"", "w", "<Keyboard>", "<Keyboard>/", "<Keyboard>w", "<Keyboard>/notAKey",
                         "<Mouse>/leftButton", "<Gamepad>/buttonMiddle", "Keyboard>/w"};
    InputState state;
    // W is held down so that taking "w" or "<Keyboard>w" for the real key would read as non-zero
    // and fail.
    state.SetKey(Key::W, true);
    for (const char* text : bad) {
        // A new capture for each text, so the single warning counted belongs to this path alone.
        LogCapture log;
        ControlPath path = ControlPath::Parse(text);
        EXPECT_FALSE(path.IsValid()) << text;
        EXPECT_EQ(state.Read(path), Vector2(0.f)) << text;
        EXPECT_EQ(log.Count(LogLevel::Warning, "INPUT: unknown control path"), 1) << text;
    }
    // The switch is global and would otherwise stay off for the tests that run after this one.
    Log::SetConsoleEnabled(true);
}

} // namespace
