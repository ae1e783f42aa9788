// Rumble follows the player's vibration switch, on a virtual controller SDL treats as plugged in.

#include "core/Haptics.h"
#include "core/UserSettings.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "tests/support/WorldTest.h"

#include <SDL.h>

using namespace platform;

namespace {

// SDL takes the rumble callback as a plain function pointer, so the lambda cannot capture and has
// to count in a global.
int g_rumbles = 0;

TEST_F(WorldTest, RumbleFollowsTheVibrationSwitch) {
    Store::DeleteAll();
    InputSystem& input = world->GetSystem<InputSystem>();
    EXPECT_FALSE(Haptics::Rumble(1, 1, 0.2f)); // no controller yet
    // A machine without controller support skips the rest instead of failing.
    if (!input.OpenGamepads()) GTEST_SKIP() << "SDL game controllers unavailable";
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    desc.Rumble = [](void*, Uint16, Uint16) {
        ++g_rumbles;
        // Zero tells SDL that the rumble succeeded, which lets the call below return true.
        return 0;
    };
    int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) GTEST_SKIP() << "no virtual joystick";
    // SDL reports the new pad as an event, so it has to be polled before it can become the current
    // gamepad.
    input.PollEvents();
    ASSERT_TRUE(input.CurrentGamepad().IsConnected());

    EXPECT_TRUE(Haptics::Rumble(0.5f, 0.5f, 0.2f));
    EXPECT_EQ(g_rumbles, 1);
    UserSettings::Instance()->SetVibrateOn(false);
    EXPECT_FALSE(Haptics::Rumble(0.5f, 0.5f, 0.2f));
    // The count stays at 1: with the switch off the request never reaches the device.
    EXPECT_EQ(g_rumbles, 1);
    SDL_JoystickDetachVirtual(device);
    // Polling again delivers the removal, so the input system hears that the pad is gone.
    input.PollEvents();
    Store::DeleteAll();
}

} // namespace
