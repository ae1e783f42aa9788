// Whole fighters (walking body, animated skeleton, active ragdoll) play the same run twice from
// the same seed: every body, bone and walking body ends in the same state, bit for bit.

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/movement/Movement.h"
#include "platform/physics/Physics.h"
#include "platform/ragdoll/Ragdoll.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr float DT = 0.02f;
constexpr int WALKER_LAYER = 8;
constexpr int RAGDOLL_LAYER = 9;

/// Puts the skeleton where the walking body stands and feeds the animator its speed.
class Follow : public Component {
    PLATFORM_COMPONENT(Follow)

    Handle<CharacterMovement> walker;
    Handle<Animator> animator;

    void Update() override {
        CharacterMovement* body = walker.Get();
        if (!body) return;
        GetTransform()->SetPositionAndRotation(body->Position(), body->GetTransform()->Rotation());
        if (Animator* a = animator.Get())
            a->SetFloat("Velocity", Mathf::Clamp(body->Speed() / 1.6f, 0.f, 1.5f), 0.1f, Time::DeltaTime());
    }
};

/// Hashes raw bytes (FNV-1a).
struct Hash {
    uint64_t value = 1469598103934665603ull;
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void Add(const Vector3& v) { Add(&v, sizeof v); }
    void Add(const Quaternion& q) { Add(&q, sizeof q); }
};

/// Four fighters walking where the seed sends them, punched on the head at seeded moments;
/// the hash of everything that moves after the given steps.
uint64_t RunFighters(uint32_t seed, int steps) {
    Log::SetConsoleEnabled(false);
    auto clock = std::make_shared<ManualClock>();
    auto world = std::make_unique<World>(clock);
    world->GetSystem<PhysicsSystem>();
    Physics::IgnoreLayerCollision(WALKER_LAYER, RAGDOLL_LAYER);
    GameObject* floor = GameObject::Create("Floor");
    floor->GetTransform()->SetLocalScale({40, 1, 40});
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetMaterial({0.8f, 0.f});

    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    struct Fighter {
        CharacterMovement* walker;
        GameObject* target;
        RagdollController* ragdoll;
        PuppetBehaviour* puppet;
    };
    std::vector<Fighter> fighters;
    for (int i = 0; i < 4; ++i) {
        std::string name = "Fighter" + std::to_string(i);
        Vector3 at(2.5f * static_cast<float>(i), 0, 0);
        GameObject* walkerObject = GameObject::Create(name + ".Walker");
        walkerObject->SetLayer(WALKER_LAYER);
        walkerObject->GetTransform()->SetPosition(at + Vector3(0, 0.005f, 0));
        auto* walker = walkerObject->AddComponent<CharacterMovement>();
        walker->SetCollisionMask(1u << 0);
        walker->SetMaxWalkSpeed(1.2f);
        GameObject* target = GameObject::Create(name + ".Target");
        HumanoidBones::BuildSkeleton(*target);
        target->GetTransform()->SetPosition(at);
        auto* animator = target->AddComponent<Animator>();
        animator->SetController(FighterAnimatorController::Shared());
        auto* follow = target->AddComponent<Follow>();
        follow->walker = walker;
        follow->animator = animator;
        GameObject* ragdollObject = GameObject::Create(name + ".Ragdoll");
        ragdollObject->SetLayer(RAGDOLL_LAYER);
        auto* ragdoll = ragdollObject->AddComponent<RagdollController>();
        auto* puppet = ragdollObject->AddComponent<PuppetBehaviour>();
        ragdoll->Build(target->GetTransform());
        fighters.push_back({walker, target, ragdoll, puppet});
    }

    for (int step = 0; step < steps; ++step) {
        for (Fighter& f : fighters) {
            // a new heading now and then, and now and then a punch on the head
            if (step % 50 == 0) f.walker->SetMovementDirection(Vec::ClampMagnitude({unit(random), 0, unit(random)}, 1.f));
            if (unit(random) > 0.99f) {
                int head = f.ragdoll->GetMuscleIndex(HumanoidBone::Head);
                Rigidbody* body = f.ragdoll->Muscles()[head].rigidbody.Get();
                f.puppet->Hit(head, 1.f, Vector3(unit(random), 0, unit(random)) * 2000.f, body->Position());
            }
        }
        world->Step(DT);
    }

    Hash hash;
    for (Fighter& f : fighters) {
        hash.Add(f.walker->Position());
        hash.Add(f.walker->Velocity());
        for (const Muscle& m : f.ragdoll->Muscles()) {
            hash.Add(m.rigidbody->Position());
            hash.Add(m.rigidbody->Rotation());
            hash.Add(m.rigidbody->Velocity());
            hash.Add(m.rigidbody->AngularVelocity());
            hash.Add(m.target->Rotation());
        }
        int state = static_cast<int>(f.puppet->State());
        hash.Add(&state, sizeof state);
    }
    world.reset();
    Log::SetConsoleEnabled(true);
    return hash.value;
}

} // namespace

TEST(FighterDeterminism, TwoRunsFromOneSeedEndInTheSameStateAfter600Steps) {
    uint64_t first = RunFighters(7, 600);
    uint64_t second = RunFighters(7, 600);
    EXPECT_EQ(first, second);
    // the hash does tell runs apart: another seed walks and punches differently
    EXPECT_NE(first, RunFighters(8, 600));
}
