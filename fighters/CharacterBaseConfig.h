#pragma once
// CharacterBaseConfig: the tuning record of one fighter template (ranges, punch force, joints,
// the hit effect).

#include "fighters/JoinConfig.h"
#include "platform/engine/Engine.h"

#include <vector>

struct CharacterBaseConfig {
    float baseAttackRange = 1.f;   ///< attack-sensing radius without a weapon
    float baseImpactRadius = 1.f;  ///< punch impact radius without a weapon
    float baseAimRange = 4.f;      ///< auto-aim range without a weapon
    float baseAttackPulse = 0.5f;  ///< seconds between attack checks without a weapon
    float attackForce = 2000.f;    ///< force of a punch on the struck head muscle, N
    float attackPower = 1.f;       ///< unpin amount of a punch on the struck muscle
    bool angularLimits = true;     ///< the ragdoll's angular-limits switch
    std::vector<JoinConfig> joinConfigs; ///< per-bone joint tuning
    platform::Handle<platform::GameObject> hitFX; ///< template spawned where a punch lands (may be empty)
};
