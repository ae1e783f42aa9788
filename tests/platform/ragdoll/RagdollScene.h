#pragma once
// A scene shared by the ragdoll tests and the ragdoll benchmark: a floor and fighters, each an
// animated target skeleton standing in its rest pose with an active ragdoll built on it.

#include "platform/animation/HumanoidBones.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/ragdoll/Ragdoll.h"

#include <array>
#include <string>

namespace ragdoll_scene {

using namespace platform;

/// A static floor whose top face lies at y = 0.
inline GameObject* AddFloor() {
    GameObject* floor = GameObject::Create("Floor");
    floor->GetTransform()->SetLocalScale({40, 1, 40});
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetMaterial({0.8f, 0.f});
    return floor;
}

/// Bone offsets from the parent of a toy fighter 1.6 m tall (hips at 0.9 m), the body facing +Z.
inline Vector3 BoneOffset(int bone) {
    static const std::array<Vector3, HumanoidBones::COUNT> offsets = {{
        {0, 0.9f, 0},
        {0, 0.15f, 0},
        {0, 0.2f, 0},
        {0, 0.3f, 0}, // hips, spine, chest, head
        {-0.28f, 0.22f, 0},
        {0, -0.26f, 0},
        {0, -0.24f, 0}, // left arm
        {0.28f, 0.22f, 0},
        {0, -0.26f, 0},
        {0, -0.24f, 0}, // right arm
        {-0.13f, -0.05f, 0},
        {0, -0.4f, 0},
        {0, -0.4f, 0}, // left leg
        {0.13f, -0.05f, 0},
        {0, -0.4f, 0},
        {0, -0.4f, 0}, // right leg
    }};
    return offsets[bone];
}

/// A fighter: its animated skeleton (the target) and its ragdoll.
struct Fighter {
    GameObject* target = nullptr; ///< skeleton root; the hips bone is its child
    GameObject* ragdollObject = nullptr;
    RagdollController* ragdoll = nullptr;
    PuppetBehaviour* puppet = nullptr;

    Transform* Bone(HumanoidBone bone) const {
        Transform* t = target->GetTransform();
        std::string path;
        for (int b = static_cast<int>(bone); b >= 0; b = HumanoidBones::PARENTS[b])
            path = std::string(HumanoidBones::NAMES[b]) + (path.empty() ? "" : "/") + path;
        return t->Find(path);
    }
    Muscle& Hips() const { return ragdoll->Muscles()[ragdoll->GetMuscleIndex(HumanoidBone::Hips)]; }
    Vector3 HipsPosition() const { return Hips().rigidbody->Position(); }
};

/// Builds a fighter standing at a point of the floor, its ragdoll built with the given settings.
inline Fighter AddFighter(const Vector3& at, const std::string& name = "Fighter",
                          const RagdollSettings& settings = {}) {
    Fighter f;
    f.target = GameObject::Create(name + ".Target");
    f.target->GetTransform()->SetPosition(at);
    std::array<GameObject*, HumanoidBones::COUNT> bones{};
    for (int b = 0; b < HumanoidBones::COUNT; ++b) {
        int parent = HumanoidBones::PARENTS[b];
        bones[b] = (parent < 0 ? f.target : bones[parent])->AddChild(std::string(HumanoidBones::NAMES[b]));
        bones[b]->GetTransform()->SetLocalPosition(BoneOffset(b));
    }
    f.ragdollObject = GameObject::Create(name + ".Ragdoll");
    f.ragdoll = f.ragdollObject->AddComponent<RagdollController>();
    f.puppet = f.ragdollObject->AddComponent<PuppetBehaviour>();
    f.ragdoll->Settings() = settings;
    f.ragdoll->Build(f.target->GetTransform());
    return f;
}

} // namespace ragdoll_scene
