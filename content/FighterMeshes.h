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
    /// hat, helmet, ears, crest, cape-plate, horns, crown, antenna, or none.
    std::string feature = "none";
    platform::Color featureColor = platform::Color::Hex(0xe8474c);
};

/// Gloves: blue for the player's side, red for the bots.
inline constexpr platform::Color PLAYER_GLOVE = platform::Color::Hex(0x3a86ff);
inline constexpr platform::Color BOT_GLOVE = platform::Color::Hex(0xe63946);

/// The look of an outfit from the outfit looks data; a plain look (and a warning) when the id
/// has none.
FighterLook LookOfOutfit(const std::string& outfitId, bool isPlayer);

/// Hangs the meshes on the bone objects boneObject returns (null bones are skipped). Every mesh
/// object is named "<Bone>Mesh..." and lives on the given layer.
void AddFighterMeshes(const std::function<platform::GameObject*(platform::HumanoidBone)>& boneObject,
                      const FighterLook& look, int layer = 0);
