#pragma once
// JoinConfig: one row of per-bone joint tuning in a fighter's configuration.

#include "platform/animation/HumanoidBones.h"

struct JoinConfig {
    platform::HumanoidBone bone = platform::HumanoidBone::Hips; ///< the tuned bone
    float massScale = 1.f;        ///< the joint's mass scale
    float lowAngularLimitX = 0.f;  ///< low twist limit, degrees
    float highAngularLimitX = 0.f; ///< high twist limit, degrees
    float angularDrag = 0.05f;     ///< angular drag of the muscle's body
};
