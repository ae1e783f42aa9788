// The fighter templates: every outfit of the catalogue has a template whose live copy holds all
// the parts the fighter, the match and the weapons look for, and the rig that builds the ragdoll
// does nothing harmful on a template or without a skeleton.

#include "content/Content.h"
#include "content/FighterMeshes.h"
#include "fighters/CharacterBase.h"
#include "fighters/CustomCharacter.h"
#include "fighters/DownedBody.h"
#include "fighters/FighterRig.h"
#include "fighters/Glove.h"
#include "fighters/TriggerHelper.h"
#include "match/HealthBar.h"
#include "match/OverheadAnchor.h"
#include "match/PlayerName.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/ragdoll/Ragdoll.h"
#include "platform/render/Render.h"
#include "platform/steering/SteeringSensor.h"
#include "platform/ui/Ui.h"
#include "tests/support/WorldTest.h"
#include "weapons/WeaponHolder.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

constexpr int CHARACTER_LAYER = 8;
constexpr int RAGDOLL_LAYER = 9;

const char* const OUTFITS[] = {"outfit-bean", "outfit-knight", "outfit-bunny", "outfit-dino",
                               "outfit-hero", "outfit-viking", "outfit-king", "outfit-robot"};

class FighterTemplate : public WorldTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        RegisterEffectTemplates();
        RegisterFighterTemplates();
        world->GetSystem<PhysicsSystem>();
        GameObject* floor = GameObject::Create("Floor");
        floor->GetTransform()->SetPosition({0, -0.25f, 0});
        floor->GetTransform()->SetLocalScale({10, 0.5f, 10});
        floor->SetLayer(11);
        floor->AddComponent<BoxCollider>();
    }
    GameObject* Spawn(const std::string& id, const Vector3& at = Vector3(0)) {
        GameObject* fighterTemplate = Resources::LoadTemplate("Outfits/" + id);
        if (!fighterTemplate) return nullptr;
        return Instantiate(fighterTemplate, at, Quat::Identity());
    }
};

TEST(FighterTemplateList, EveryOutfitOfTheCatalogueHasATemplate) {
    RegisterEffectTemplates();
    RegisterFighterTemplates();
    std::vector<std::string> ids = FighterOutfitIds();
    EXPECT_EQ(ids.size(), std::size(OUTFITS));
    for (const char* id : OUTFITS) {
        EXPECT_TRUE(std::find(ids.begin(), ids.end(), id) != ids.end()) << id;
        EXPECT_TRUE(Resources::HasTemplate(std::string("Outfits/") + id)) << id;
    }
}

TEST_P(FighterTemplate, LiveCopyHoldsEveryPart) {
    GameObject* template_ = Resources::LoadTemplate(std::string("Outfits/") + GetParam());
    ASSERT_NE(template_, nullptr);
    // The template itself holds no ragdoll bodies: those are built on the live copy.
    ASSERT_NE(template_->GetComponentInChildren<RagdollController>(true), nullptr);
    EXPECT_FALSE(template_->GetComponentInChildren<RagdollController>(true)->IsBuilt());

    GameObject* root = Spawn(GetParam(), {1, 0, 2});
    ASSERT_NE(root, nullptr);
    auto* fighter = root->GetComponent<CharacterBase>();
    ASSERT_NE(fighter, nullptr);
    EXPECT_FALSE(fighter->isPlayer);
    EXPECT_EQ(fighter->config.hitFX.Get(), Resources::LoadTemplate("Effects/HitFX"));
    EXPECT_EQ(root->GetComponents<DownedBody>().size(), 1u); // one watcher, or the body moves twice

    // The walking body on the character layer, with the game's input actions.
    Transform* bodyTransform = root->GetTransform()->Find("Body");
    ASSERT_NE(bodyTransform, nullptr);
    auto* body = bodyTransform->GetGameObject()->GetComponent<CustomCharacter>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetGameObject()->Layer(), CHARACTER_LAYER);
    EXPECT_NEAR(body->Radius(), 0.3f, 1e-4f);
    EXPECT_NEAR(body->MaxWalkSpeed(), 2.5f, 1e-4f);
    ASSERT_NE(body->GetInputActionSet(), nullptr);
    EXPECT_NE(body->GetInputActionSet()->Find("Move"), nullptr);
    EXPECT_NE(body->GetInputActionSet()->Find("Attack"), nullptr);
    EXPECT_EQ(body->CollisionMask() & (1u << RAGDOLL_LAYER), 0u);

    // The attack sensor: a sphere trigger of radius 1 at half a metre up, with its relay.
    Transform* sensor = bodyTransform->Find("AttackSensor");
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->GetGameObject()->Layer(), CHARACTER_LAYER);
    auto* sphere = sensor->GetGameObject()->GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->IsTrigger());
    EXPECT_NEAR(sphere->Radius(), 1.f, 1e-4f);
    EXPECT_NE(sensor->GetGameObject()->GetComponent<TriggerHelper>(), nullptr);
    EXPECT_NEAR(sensor->LocalPosition().y, 0.5f, 1e-4f);

    // The steering sensor ignores the fighter's own body.
    auto* steer = root->GetComponentInChildren<SteeringSensor>();
    ASSERT_NE(steer, nullptr);
    EXPECT_EQ(steer->Owner(), bodyTransform);

    // The ragdoll: one muscle per humanoid bone, every body on the ragdoll layer, both hands.
    auto* ragdoll = root->GetComponentInChildren<RagdollController>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_NE(ragdoll->GetComponent<PuppetBehaviour>(), nullptr);
    ASSERT_EQ(ragdoll->MuscleCount(), HumanoidBones::COUNT);
    for (Muscle& muscle : ragdoll->Muscles()) {
        ASSERT_TRUE(muscle.rigidbody.Get());
        EXPECT_EQ(muscle.rigidbody->GetGameObject()->Layer(), RAGDOLL_LAYER);
        for (auto& collider : muscle.colliders)
            if (collider) {
                EXPECT_EQ(collider->GetGameObject()->Layer(), RAGDOLL_LAYER);
            }
        EXPECT_FALSE(muscle.rigidbody->GetGameObject()->GetComponentsInChildren<MeshRenderer>().empty());
    }
    ASSERT_GE(ragdoll->GetMuscleIndex(HumanoidBone::LeftHand), 0);
    ASSERT_GE(ragdoll->GetMuscleIndex(HumanoidBone::RightHand), 0);
    ASSERT_GE(ragdoll->GetMuscleIndex(HumanoidBone::Head), 0);

    // Gloves on both hands and the weapon holder at the right hand.
    std::vector<Glove*> gloves = root->GetComponentsInChildren<Glove>();
    ASSERT_EQ(gloves.size(), 2u);
    for (Glove* glove : gloves) EXPECT_TRUE(glove->render.Get());
    GameObject* rightHand =
        ragdoll->GetMuscle(ragdoll->GetMuscleIndex(HumanoidBone::RightHand))->rigidbody->GetGameObject();
    auto* holder = root->GetComponentInChildren<WeaponHolder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetGameObject()->Parent(), rightHand);

    // The name tag and health bar over the head.
    Transform* overhead = root->GetTransform()->Find("Overhead");
    ASSERT_NE(overhead, nullptr);
    EXPECT_NE(overhead->GetGameObject()->GetComponent<Canvas>(), nullptr);
    auto* name = root->GetComponentInChildren<PlayerName>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->character.Get(), fighter);
    EXPECT_NE(name->GetGameObject()->GetComponent<Text>(), nullptr);
    auto* bar = root->GetComponentInChildren<HealthBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->green.Get());
    ASSERT_TRUE(bar->red.Get());
    EXPECT_NE(bar->green.Get(), bar->red.Get());
    auto* anchor = root->GetComponentInChildren<OverheadAnchor>(true);
    ASSERT_NE(anchor, nullptr);
    GameObject* head = ragdoll->GetMuscle(ragdoll->GetMuscleIndex(HumanoidBone::Head))->rigidbody->GetGameObject();
    EXPECT_EQ(anchor->target.Get(), head->GetTransform());
}

TEST_P(FighterTemplate, FighterSetsUpOnItsParts) {
    GameObject* root = Spawn(GetParam());
    ASSERT_NE(root, nullptr);
    auto* fighter = root->GetComponent<CharacterBase>();
    fighter->isPlayer = true;
    fighter->Init();
    EXPECT_TRUE(fighter->Initialized());
    EXPECT_NE(fighter->Ragdoll(), nullptr);
    EXPECT_NE(fighter->Character(), nullptr);
    EXPECT_NE(fighter->Behaviour(), nullptr);
    EXPECT_NE(fighter->GetHealthBar(), nullptr);
    EXPECT_NE(fighter->GetWeaponHolder(), nullptr);
    EXPECT_NE(fighter->AttackSensor(), nullptr);
    EXPECT_NE(fighter->AttackInputAction(), nullptr);
    Step(2);
    EXPECT_NE(fighter->RightHandMuscle(), nullptr);
    EXPECT_NE(fighter->LeftHandMuscle(), nullptr);
    // The player's gloves are painted blue.
    for (Glove* glove : root->GetComponentsInChildren<Glove>()) {
        Color color = glove->render->GetMaterial().color;
        EXPECT_NEAR(color.r, PLAYER_GLOVE.r, 1e-3f);
        EXPECT_NEAR(color.g, PLAYER_GLOVE.g, 1e-3f);
        EXPECT_NEAR(color.b, PLAYER_GLOVE.b, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Outfits, FighterTemplate, ::testing::ValuesIn(OUTFITS),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// On open ground a fighter's steering heads straight for its destination: its own limbs, all
// round the sensor, are no obstacles (nor are the limbs of a fighter lying limp nearby; the
// walking body it left standing, off to one side, is one).
TEST_F(FighterTemplate, SteeringOnOpenGroundHeadsStraightForTheDestination) {
    GameObject* root = Spawn("outfit-bean");
    GameObject* other = Spawn("outfit-dino", {1.5f, 0, 1.5f});
    ASSERT_NE(root, nullptr);
    ASSERT_NE(other, nullptr);
    Step(5);
    other->GetComponentInChildren<PuppetBehaviour>()->Kill(); // limp beside it
    Step(60);
    auto* steer = root->GetComponentInChildren<SteeringSensor>();
    ASSERT_NE(steer, nullptr);
    Vector3 from = steer->GetTransform()->Position();
    for (const Vector3& toward : {Vector3(0, 0, 4), Vector3(-4, 0, 0), Vector3(3, 0, -3)}) {
        Vector3 destination = from + toward;
        Vector3 steering = steer->GetSteering(destination);
        Vector3 wanted = Vec::Normalized(Vector3(toward.x, 0, toward.z));
        ASSERT_GT(Vec::Magnitude(steering), 0.1f);
        EXPECT_GT(glm::dot(Vec::Normalized(steering), wanted), 0.95f) << toward.x << "," << toward.z;
    }
}

// A fall dusts the floor: the puff appears where the fighter went down and then clears away.
TEST_F(FighterTemplate, FallingRaisesADustPuffThatClears) {
    GameObject* root = Spawn("outfit-bean");
    ASSERT_NE(root, nullptr);
    Step(5);
    auto* puppet = root->GetComponentInChildren<PuppetBehaviour>();
    ASSERT_NE(puppet, nullptr);
    puppet->Unpin();
    Handle<GameObject> dust = GameObject::Find("Dust(Clone)");
    ASSERT_TRUE(dust.Get());
    EXPECT_LT(dust->GetTransform()->Position().y, 0.3f);
    RunFor(1.5f);
    EXPECT_FALSE(dust.Get());
}

// Catalogue data that does not fit: an outfit with no look is dressed plainly (and logged), and
// no definition at all registers nothing.
class FighterTemplateData : public WorldTest {
protected:
    void SetUp() override {
        savedRoots = Resources::Roots();
        dir = std::filesystem::temp_directory_path() /
              ("kb-fighter-templates-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        std::vector<std::filesystem::path> roots{dir};
        roots.insert(roots.end(), savedRoots.begin(), savedRoots.end());
        Resources::SetRoots(roots);
        RegisterEffectTemplates();
        world->GetSystem<PhysicsSystem>();
    }
    void TearDown() override {
        Resources::SetRoots(savedRoots);
        std::filesystem::remove_all(dir);
    }
    std::vector<std::filesystem::path> savedRoots;
    std::filesystem::path dir;
};

// A fighter thrown across the floor gets up where its ragdoll landed: the walking body joins it,
// and the skeleton stays on the body.
TEST_F(FighterTemplate, GettingUpBringsTheWalkingBodyToTheRagdoll) {
    GameObject* root = Spawn("outfit-knight");
    ASSERT_NE(root, nullptr);
    root->GetComponent<CharacterBase>()->Init(); // as the match does before the first frame
    Step(10);
    auto* puppet = root->GetComponentInChildren<PuppetBehaviour>();
    auto* body = root->GetComponentInChildren<CustomCharacter>();
    ASSERT_NE(puppet, nullptr);
    ASSERT_NE(body, nullptr);
    RagdollController* ragdoll = puppet->Ragdoll();
    Rigidbody* hips = ragdoll->GetMuscle(ragdoll->GetMuscleIndex(HumanoidBone::Hips))->rigidbody.Get();
    puppet->Unpin();
    puppet->Hit(HumanoidBone::Hips, 100.f, Vector3(1500.f, 600.f, 0.f), hips->Position());
    bool gotUp = false;
    puppet->onGetUpProne.AddListener([&gotUp] { gotUp = true; });
    puppet->onGetUpSupine.AddListener([&gotUp] { gotUp = true; });
    for (int i = 0; i < 600 && !gotUp; ++i) Step(1);
    ASSERT_TRUE(gotUp);
    Vector3 lying = hips->Position();
    EXPECT_GT(std::abs(lying.x), 0.5f); // it was thrown away from where the body stood
    EXPECT_NEAR(body->Position().x, lying.x, 0.05f);
    EXPECT_NEAR(body->Position().z, lying.z, 0.05f);
    RunFor(3.f);
    EXPECT_TRUE(puppet->IsStanding());
    Vector3 standing = hips->Position();
    EXPECT_LT(glm::length(Vector2(standing.x - body->Position().x, standing.z - body->Position().z)), 0.5f);
    Transform* skeleton = body->GetTransform()->Find("Skeleton");
    ASSERT_NE(skeleton, nullptr);
    EXPECT_LT(glm::length(skeleton->LocalPosition()), 1e-4f);
}

TEST_F(FighterTemplateData, AnOutfitWithoutALookIsDressedPlainly) {
    std::ofstream(dir / "OutfitItem.json") << R"({"templateFolder":"PlainOutfits","list":["outfit-ghost"]})";
    RegisterFighterTemplates();
    GameObject* ghostTemplate = Resources::LoadTemplate("PlainOutfits/outfit-ghost");
    ASSERT_NE(ghostTemplate, nullptr);
    LogCapture log;
    GameObject* ghost = Instantiate(ghostTemplate, Vector3(0), Quat::Identity());
    EXPECT_TRUE(log.Contains("no look for outfit 'outfit-ghost'"));
    auto* ragdoll = ghost->GetComponentInChildren<RagdollController>();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_EQ(ragdoll->MuscleCount(), HumanoidBones::COUNT);
    for (Muscle& muscle : ragdoll->Muscles())
        EXPECT_FALSE(muscle.rigidbody->GetGameObject()->GetComponentsInChildren<MeshRenderer>().empty());
    EXPECT_EQ(ghost->GetComponentsInChildren<Glove>().size(), 2u);
}

TEST_F(FighterTemplateData, NoOutfitDefinitionRegistersNothing) {
    Resources::SetRoots({dir});
    LogCapture log;
    EXPECT_TRUE(FighterOutfitIds().empty());
    EXPECT_TRUE(log.Contains("FIGHTER: no OutfitItem definition"));
}

class FighterRigAlone : public WorldTest {};

TEST_F(FighterRigAlone, WithoutASkeletonItLogsAndBuildsNothing) {
    LogCapture log;
    bool dressed = false;
    GameObject* go = GameObject::Create("Ragdoll");
    go->SetActive(false);
    auto* ragdoll = go->AddComponent<RagdollController>();
    auto* rig = go->AddComponent<FighterRig>();
    rig->dress = [&dressed](RagdollController&, GameObject&) { dressed = true; };
    go->SetActive(true);
    EXPECT_FALSE(rig->Built());
    EXPECT_FALSE(ragdoll->IsBuilt());
    EXPECT_FALSE(dressed);
    EXPECT_TRUE(log.Contains("FIGHTER: rig on Ragdoll has no skeleton"));
}

TEST_F(FighterRigAlone, OnATemplateItDoesNothing) {
    bool dressed = false;
    auto root = GameObject::CreateTemplate("Fighter");
    GameObject* skeleton = root->AddChild("Skeleton");
    HumanoidBones::BuildSkeleton(*skeleton);
    GameObject* go = root->AddChild("Ragdoll");
    auto* ragdoll = go->AddComponent<RagdollController>();
    auto* rig = go->AddComponent<FighterRig>();
    rig->skeleton = skeleton->GetTransform();
    rig->dress = [&dressed](RagdollController&, GameObject&) { dressed = true; };
    rig->Awake(); // even called by hand
    EXPECT_FALSE(ragdoll->IsBuilt());
    EXPECT_FALSE(dressed);
}

} // namespace
