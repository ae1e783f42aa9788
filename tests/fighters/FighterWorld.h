#pragma once
// A small arena for the fighter tests: a floor, a level object and two or three fighters built
// the way the fighter templates are laid out (root with CharacterBase; "Body" walking body on
// the character layer with the animated skeleton, the attack sensor and the steering sensor;
// "Ragdoll" built on the live skeleton on the ragdoll layer; a health bar; a glove).

#include "fighters/AnimationEvent.h"
#include "fighters/CharacterBase.h"
#include "fighters/CustomCharacter.h"
#include "fighters/Glove.h"
#include "fighters/TriggerHelper.h"
#include "match/HealthBar.h"
#include "platform/animation/Animation.h"
#include "platform/input/InputActionSet.h"
#include "platform/physics/Physics.h"
#include "platform/ragdoll/Ragdoll.h"
#include "platform/render/MeshRenderer.h"
#include "platform/steering/SteeringSensor.h"
#include "tests/support/WorldTest.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponHolder.h"

#include <string>
#include <vector>

namespace fighter_world {

using namespace platform;

constexpr int CHARACTER_LAYER = 8;
constexpr int RAGDOLL_LAYER = 9;
constexpr int WEAPON_LAYER = 10;
constexpr int GROUND_LAYER = 11;

inline const Material RED_GLOVE = Material::Lit(Color::Hex(0xd03030));
inline const Material BLUE_GLOVE = Material::Lit(Color::Hex(0x3050d0));

/// What to leave out of a fighter.
struct Parts {
    bool healthBar = true;
    bool attackSensor = true;
    bool steering = true;
    bool input = true;
};

struct TestFighter {
    GameObject* root = nullptr;
    CharacterBase* fighter = nullptr;
    CustomCharacter* body = nullptr;
    GameObject* skeleton = nullptr;
    Animator* animator = nullptr;
    RagdollController* ragdoll = nullptr;
    PuppetBehaviour* puppet = nullptr;
    HealthBar* bar = nullptr;
    Glove* glove = nullptr;
    SphereCollider* sensorSphere = nullptr;
    SteeringSensor* steer = nullptr;

    Muscle& MuscleOf(HumanoidBone bone) const { return ragdoll->Muscles()[ragdoll->GetMuscleIndex(bone)]; }
    Vector3 HeadPosition() const { return MuscleOf(HumanoidBone::Head).GetTransform()->Position(); }
};

class FighterWorld : public WorldTest {
protected:
    static constexpr float DT = 0.02f; // one physics step per frame

    FighterWorld() {
        world->GetSystem<PhysicsSystem>();
        Physics::IgnoreLayerCollision(CHARACTER_LAYER, RAGDOLL_LAYER);
        Time::SetFixedDeltaTime(DT);
        Random::InitState(7);
        GameObject* floor = GameObject::Create("Floor");
        floor->SetLayer(GROUND_LAYER);
        floor->GetTransform()->SetLocalScale({40, 1, 40});
        floor->GetTransform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetMaterial({0.8f, 0.f});
        level = GameObject::Create("Level");
    }

    /// A fighter standing at a point, facing yawDegrees (0 = +Z), under the level (or at the
    /// root of the scene when underLevel is false).
    TestFighter Add(const std::string& name, const Vector3& at, bool isPlayer = false, float yawDegrees = 0.f,
                    Parts parts = {}, bool underLevel = true) {
        TestFighter f;
        f.root = underLevel ? level->AddChild(name) : GameObject::Create(name);
        f.fighter = f.root->AddComponent<CharacterBase>();
        f.fighter->isPlayer = isPlayer;

        GameObject* body = f.root->AddChild("Body");
        body->SetLayer(CHARACTER_LAYER);
        body->GetTransform()->SetPosition(at);
        body->GetTransform()->SetRotation(Quat::Euler(0, yawDegrees, 0));
        f.body = body->AddComponent<CustomCharacter>();
        f.body->SetRadius(0.3f);
        f.body->SetHeight(1.6f);
        f.body->SetMaxWalkSpeed(2.5f);
        f.body->SetMaxSprintSpeed(4.f);
        f.body->SetCollisionMask(ALL_LAYERS & ~(1u << RAGDOLL_LAYER));
        if (parts.input) f.body->SetInputActionSet(InputActionSet::CreateGameDefaults());

        f.skeleton = body->AddChild("Skeleton");
        HumanoidBones::BuildSkeleton(*f.skeleton);
        f.animator = f.skeleton->AddComponent<Animator>(FighterAnimatorController::Shared());
        f.skeleton->AddComponent<AnimationEvent>();

        if (parts.attackSensor) {
            GameObject* sensor = body->AddChild("AttackSensor");
            sensor->SetLayer(CHARACTER_LAYER);
            sensor->GetTransform()->SetLocalPosition({0, 0.5f, 0});
            f.sensorSphere = sensor->AddComponent<SphereCollider>();
            f.sensorSphere->SetRadius(1.f);
            f.sensorSphere->SetIsTrigger(true);
            sensor->AddComponent<TriggerHelper>();
        }
        if (parts.steering) {
            f.steer = body->AddChild("Steer")->AddComponent<SteeringSensor>();
            f.steer->SetOwner(body->GetTransform());
        }

        GameObject* rag = f.root->AddChild("Ragdoll");
        rag->SetLayer(RAGDOLL_LAYER);
        f.ragdoll = rag->AddComponent<RagdollController>();
        f.puppet = rag->AddComponent<PuppetBehaviour>();
        f.ragdoll->Build(f.skeleton->GetTransform());
        GameObject* hand = f.MuscleOf(HumanoidBone::RightHand).GetGameObject();
        hand->AddChild("WeaponHolder")->AddComponent<WeaponHolder>();
        GameObject* glove = f.MuscleOf(HumanoidBone::LeftHand).GetGameObject()->AddChild("Glove");
        glove->AddComponent<MeshRenderer>();
        f.glove = glove->AddComponent<Glove>();
        f.glove->red = RED_GLOVE;
        f.glove->blue = BLUE_GLOVE;

        if (parts.healthBar) f.bar = f.root->AddChild("Overhead")->AddComponent<HealthBar>();
        fighters.push_back(f);
        return f;
    }

    /// Init on every fighter, then one frame so that their Start (UpdateConfig) runs.
    void InitAll() {
        for (TestFighter& f : fighters) f.fighter->Init();
        Step(1, DT);
    }
    void StartAll() {
        for (TestFighter& f : fighters) f.fighter->OnStartGame();
    }

    /// A weapon lying at a point.
    Weapon* AddWeapon(WeaponType type, float attackRange = 1.5f, const Vector3& at = {5, 0.2f, 5}) {
        GameObject* go = GameObject::Create("Weapon");
        go->SetLayer(WEAPON_LAYER);
        go->SetTag(Weapon::TAG);
        go->GetTransform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize({0.1f, 0.6f, 0.1f});
        go->AddComponent<Rigidbody>();
        auto* w = go->AddComponent<Weapon>();
        w->type = type;
        w->attackRange = attackRange;
        return w;
    }

    GameObject* level = nullptr;
    std::vector<TestFighter> fighters;
};

} // namespace fighter_world
