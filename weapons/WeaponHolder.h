#pragma once
// WeaponHolder: the attachment point at a fighter's right hand; a picked-up weapon is parented
// here so it follows the hand's muscle.

#include "platform/engine/Engine.h"

class WeaponHolder : public platform::Component {
    PLATFORM_COMPONENT(WeaponHolder)
};
