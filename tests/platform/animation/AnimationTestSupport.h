#pragma once
// Small helpers shared by the animation tests: a fighter-shaped skeleton with an animator, and
// clips that turn one bone about one axis so poses are easy to predict.

#include "platform/animation/Animation.h"
#include "tests/support/WorldTest.h"

#include <memory>
#include <string>

namespace animtest {

using namespace platform;

/// A clip that turns a bone about Y from fromDeg at 0 to toDeg at lengthSeconds.
inline std::shared_ptr<AnimationClip> YawClip(const std::string& name, const std::string& bone, float fromDeg,
                                              float toDeg, float lengthSeconds, bool loop) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->AddRotationKey(bone, 0, Vector3(0, fromDeg, 0));
    clip->AddRotationKey(bone, lengthSeconds, Vector3(0, toDeg, 0));
    clip->SetLoop(loop);
    return clip;
}

/// A single-pose clip holding a bone at an X angle.
inline std::shared_ptr<AnimationClip> PoseClip(const std::string& name, const std::string& bone, float xDeg,
                                               float lengthSeconds = 1) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->AddRotationKey(bone, 0, Vector3(xDeg, 0, 0));
    clip->SetLength(lengthSeconds);
    clip->SetLoop(true);
    return clip;
}

/// Degrees between a bone's local rotation and the rotation of Euler angles (x, y, z).
inline float DegreesFrom(const Transform* bone, float x, float y, float z) {
    return Quat::Angle(bone->LocalRotation(), Quat::Euler(x, y, z));
}

class AnimatorFixture : public WorldTest {
protected:
    /// Makes a fighter root with the humanoid skeleton and an animator playing the controller.
    Animator* MakeRig(std::shared_ptr<const AnimatorController> controller,
                      const std::string& name = "Fighter") {
        root = GameObject::Create(name);
        HumanoidBones::BuildSkeleton(*root);
        animator = root->AddComponent<Animator>(std::move(controller));
        return animator;
    }
    /// A bone of the rig made last.
    Transform* Bone(const std::string& name) const { return animator->FindBone(name); }

    GameObject* root = nullptr;
    Animator* animator = nullptr;
};

} // namespace animtest
