#pragma once
// The bones of a fighter's skeleton, shared by the fighter builder, the animation clips and the
// ragdoll. Every bone rests with an identity local rotation: the body faces +Z, the spine points
// up +Y, arms and legs hang straight down along -Y. Clips store absolute local rotations
// against that rest pose.

#include "platform/engine/Math.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;

/// One bone of the humanoid skeleton; values index HumanoidBones::NAMES.
enum class HumanoidBone {
    Hips,
    Spine,
    Chest,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
};

class HumanoidBones {
public:
    /// Number of humanoid bones.
    static constexpr int COUNT = 16;
    /// Bone names in HumanoidBone order; the skeleton's objects carry exactly these names.
    static constexpr std::array<std::string_view, COUNT> NAMES = {
        "Hips",     "Spine",         "Chest",         "Head",      "LeftUpperArm", "LeftLowerArm",
        "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg", "LeftLowerLeg",
        "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};
    /// Parent of each bone in HumanoidBone order (-1 for the hips, the skeleton's root bone).
    static constexpr std::array<int, COUNT> PARENTS = {-1, 0, 1, 2, 2, 4, 5, 2, 7, 8, 0, 10, 11, 0, 13, 14};

    /// Name of a bone ("" for a value out of range).
    static std::string_view Name(HumanoidBone bone);
    /// The bone with this name; false when the name is not a humanoid bone.
    static bool TryParse(std::string_view name, HumanoidBone& bone);
    /// The parent bone; false for the hips.
    static bool TryGetParent(HumanoidBone bone, HumanoidBone& parent);
    /// Rest offset of a bone from its parent (from the root object for the hips), in units, for
    /// a chunky toy fighter about 1.6 units tall.
    static Vector3 RestOffset(HumanoidBone bone);
    /// Names of the bones above the hips (spine, chest, head, arms): the mask of upper-body layers.
    static std::vector<std::string> UpperBodyNames();
    /// Names of the leg bones (thighs, shins, feet): the mask of leg layers.
    static std::vector<std::string> LegNames();
    /// Builds the bone objects under root with their rest offsets and identity rotations;
    /// returns the hips object. Existing children of root are left alone.
    static GameObject* BuildSkeleton(GameObject& root);
};

} // namespace platform
