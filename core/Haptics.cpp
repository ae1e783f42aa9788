/*
 * Forwards a rumble to the current gamepad once settings, vibration switch, world and input system
 * have been checked in that order; the first failure returns false.
 */
#include "core/Haptics.h"

#include "core/UserSettings.h"
#include "platform/input/Input.h"

using namespace platform;

bool Haptics::Rumble(float lowFrequency, float highFrequency, float seconds) {
    UserSettings* settings = UserSettings::Instance();
    if (!settings || !settings->VibrateOn()) return false;
    World* world = World::Current();
    InputSystem* input = world ? world->FindSystem<InputSystem>() : nullptr;
    if (!input) return false;
    return input->CurrentGamepad().Rumble(lowFrequency, highFrequency, seconds);
}
