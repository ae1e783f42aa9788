#pragma once
// The look of a toy fighter: chunky primitives (a bean torso, a big round head with eyes,
// short capsule limbs, mitten gloves, boots) hung on the bones of a humanoid skeleton, in an
// outfit's colours with one silhouette feature.

#include "platform/animation/HumanoidBones.h"
#include "platform/engine/Engine.h"

#include <functional>
#include <string>

struct FighterLook {
    platform::Color body = platform::Color::Hex(0xff6b6b);
    platform::Color second = platform::Color::Hex(0x4d96ff);
    platform::Color skin = platform::Color::Hex(0xffd6a5);
    platform::Color glove = platform::Color::Hex(0x3a86ff);
    /// hat, helmet, ears, crest, plate, horns, crown, antenna, or none.
    std::string feature = "none";
};

/// Hangs the meshes on the bone objects boneObject returns (null bones are skipped). Every mesh
/// object is named "<Bone>Mesh..." and lives on the given layer.
void AddFighterMeshes(const std::function<platform::GameObject*(platform::HumanoidBone)>& boneObject,
                      const FighterLook& look, int layer = 0);
