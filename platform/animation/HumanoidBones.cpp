/*
 * Answers questions about the humanoid skeleton from fixed tables and builds its object tree from
 * the same data. NAMES and PARENTS are indexed by HumanoidBone value, and the two mask lists are
 * unbroken ranges of that enum. Adding or moving a bone therefore means updating the enum, both
 * tables, the ranges and the rest offsets together.
 */
#include "platform/animation/HumanoidBones.h"

#include "platform/engine/GameObject.h"

namespace platform {

std::string_view HumanoidBones::Name(HumanoidBone bone) {
    int index = static_cast<int>(bone);
    // An enum class value can be cast from any int, so the range is checked before indexing.
    return index >= 0 && index < COUNT ? NAMES[index] : std::string_view();
}

bool HumanoidBones::TryParse(std::string_view name, HumanoidBone& bone) {
    // The match is exact and case-sensitive; on failure bone keeps its old value.
    for (int i = 0; i < COUNT; ++i)
        if (NAMES[i] == name) {
            bone = static_cast<HumanoidBone>(i);
            return true;
        }
    return false;
}

bool HumanoidBones::TryGetParent(HumanoidBone bone, HumanoidBone& parent) {
    int index = static_cast<int>(bone);
    // The range tests come first so that PARENTS is not read out of bounds; parent is left
    // untouched on failure.
    if (index < 0 || index >= COUNT || PARENTS[index] < 0) return false;
    parent = static_cast<HumanoidBone>(PARENTS[index]);
    return true;
}

// Offsets add up along a chain: 0.9 - 0.05 - 0.4 - 0.4 puts the resting ankle 0.05 above the root.
Vector3 HumanoidBones::RestOffset(HumanoidBone bone) {
    // proportions of a chunky toy: short legs, big chest and head, hips at 0.9 units
    switch (bone) {
    case HumanoidBone::Hips:
        return {0, 0.9f, 0};
    case HumanoidBone::Spine:
        return {0, 0.15f, 0};
    case HumanoidBone::Chest:
        return {0, 0.2f, 0};
    case HumanoidBone::Head:
        return {0, 0.3f, 0};
    case HumanoidBone::LeftUpperArm:
        return {-0.28f, 0.22f, 0};
    case HumanoidBone::RightUpperArm:
        return {0.28f, 0.22f, 0};
    case HumanoidBone::LeftLowerArm:
    case HumanoidBone::RightLowerArm:
        return {0, -0.26f, 0};
    case HumanoidBone::LeftHand:
    case HumanoidBone::RightHand:
        return {0, -0.24f, 0};
    case HumanoidBone::LeftUpperLeg:
        return {-0.13f, -0.05f, 0};
    case HumanoidBone::RightUpperLeg:
        return {0.13f, -0.05f, 0};
    case HumanoidBone::LeftLowerLeg:
    case HumanoidBone::RightLowerLeg:
        return {0, -0.4f, 0};
    case HumanoidBone::LeftFoot:
    case HumanoidBone::RightFoot:
        return {0, -0.4f, 0};
    }
    // Reached for a value outside the enum, which gets no offset.
    return {0, 0, 0};
}

std::vector<std::string> HumanoidBones::UpperBodyNames() {
    std::vector<std::string> names;
    // Relies on the enum running from Spine through both arms without a break, which gives nine
    // names.
    for (int i = static_cast<int>(HumanoidBone::Spine); i <= static_cast<int>(HumanoidBone::RightHand); ++i)
        names.emplace_back(NAMES[i]);
    return names;
}

std::vector<std::string> HumanoidBones::LegNames() {
    std::vector<std::string> names;
    // Six names, from the left thigh to the right foot; the hips are not among them.
    for (int i = static_cast<int>(HumanoidBone::LeftUpperLeg); i <= static_cast<int>(HumanoidBone::RightFoot);
         ++i)
        names.emplace_back(NAMES[i]);
    return names;
}

GameObject* HumanoidBones::BuildSkeleton(GameObject& root) {
    std::array<GameObject*, COUNT> made{};
    // PARENTS lists every parent before its children, so one pass builds the tree
    for (int i = 0; i < COUNT; ++i) {
        // The left hand, index 6, has parent 5, whose object was stored in an earlier turn of the
        // loop.
        GameObject* parent = PARENTS[i] < 0 ? &root : made[PARENTS[i]];
        made[i] = parent->AddChild(std::string(NAMES[i]));
        made[i]->GetTransform()->SetLocalPosition(RestOffset(static_cast<HumanoidBone>(i)));
    }
    return made[0];
}

} // namespace platform
