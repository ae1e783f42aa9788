#include "platform/input/Gamepad.h"

#include "platform/engine/Log.h"
#include "platform/engine/Math.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

Gamepad::Gamepad(void* nativeController, int instanceId, std::string name)
    : controller_(nativeController), instanceId_(nativeController ? instanceId : -1),
      name_(nativeController ? std::move(name) : std::string()) {}

bool Gamepad::Rumble(float lowFrequency, float highFrequency, float seconds) const {
    if (!controller_) return false;
    if (!(seconds >= 0.f) || !std::isfinite(seconds)) {
        Log::Warning("INPUT: rumble of " + std::to_string(seconds) + " seconds refused (expected 0 or more)");
        return false;
    }
    // SDL takes motor strengths as 0..65535 and the duration in milliseconds
    auto strength = [](float v) { return static_cast<Uint16>(std::lround(Mathf::Clamp01(v) * 65535.f)); };
    // an hour is longer than any game shake; it keeps the milliseconds in range
    auto milliseconds = static_cast<Uint32>(std::lround(std::min(seconds, 3600.f) * 1000.f));
    return SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), strength(lowFrequency),
                                    strength(highFrequency), milliseconds) == 0;
}

} // namespace platform
