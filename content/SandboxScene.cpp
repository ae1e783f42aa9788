/*
 * Builds a small test arena: a rimmed floor, a light, a camera and four ragdoll fighters, two
 * walking in circles and two standing. AddFighter makes the animated target first, then the
 * ragdoll from it, and hands back the puppet. BuildSandbox pairs each puppet with a text label and
 * passes the pairs and the camera to the SandboxDirector. RegisterSandboxScene files the builder
 * under the name "Sandbox", by which the scene is loaded.
 */
#include "content/Content.h"
#include "content/FighterMeshes.h"
#include "content/UiKit.h"
#include "fighters/DemoWalker.h"
#include "fighters/SandboxDirector.h"
#include "platform/physics/Physics.h"
#include "platform/ragdoll/Ragdoll.h"
#include "platform/animation/Animation.h"
#include "platform/render/Render.h"

using namespace platform;

namespace {

constexpr Color FLOOR = Color::Hex(0x7fd1b9);
constexpr Color RIM = Color::Hex(0x56b39a);

GameObject* AddBlock(const std::string& name, const Vector3& position, const Vector3& size, const Color& color) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(position);
    go->GetTransform()->SetLocalScale(size);
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->SetMesh(PrimitiveMesh::Box());
    renderer->SetMaterial(Material::Lit(color));
    go->AddComponent<BoxCollider>()->SetMaterial({0.8f, 0.f});
    return go;
}

// A fighter is two objects: the animated skeleton that walks (the target) and the active
// ragdoll that follows it; the meshes hang on the ragdoll's bodies.
PuppetBehaviour* AddFighter(const std::string& name, const FighterLook& look, const Vector3& centre, float startAngle,
                            float speed) {
    GameObject* target = GameObject::Create(name + " (Target)");
    HumanoidBones::BuildSkeleton(*target);
    target->GetTransform()->SetPosition(centre);
    target->GetTransform()->SetRotation(Quat::Euler(0, 180, 0)); // standing ones face the camera
    auto* animator = target->AddComponent<Animator>();
    animator->SetController(FighterAnimatorController::Shared());
    auto* walker = target->AddComponent<DemoWalker>();
    walker->center = centre;
    walker->startAngle = startAngle;
    walker->speedUnits = speed;
    // A standing fighter gets radius 0, so its circle shrinks to the centre point; the walkers, at
    // speed 0.7, get radius 1.3.
    walker->radiusUnits = speed > 0 ? 1.3f : 0.f;
    walker->animator = animator;
    // Needs the centre, angle and radius set above, and must come before the ragdoll is built from
    // this transform, so that the body starts where the target stands.
    walker->PlaceAtStart();

    GameObject* body = GameObject::Create(name);
    auto* ragdoll = body->AddComponent<RagdollController>();
    auto* puppet = body->AddComponent<PuppetBehaviour>();
    ragdoll->Build(target->GetTransform());
    // Runs after Build because the lookup goes through the ragdoll's muscles; a bone without a
    // muscle or rigid body yields null.
    AddFighterMeshes([ragdoll](HumanoidBone bone) -> GameObject* {
        Muscle* muscle = ragdoll->GetMuscle(ragdoll->GetMuscleIndex(bone));
        return muscle && muscle->rigidbody ? muscle->rigidbody->GetGameObject() : nullptr;
    }, look);
    return puppet;
}

void BuildSandbox(platform::Scene&) {
    World::Current()->GetSystem<PhysicsSystem>();
    // Light and camera: a warm key light from above and behind the camera, 55 degrees down.
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform()->SetRotation(Quat::Euler(50, 30, 0));
    auto* light = sun->AddComponent<Light>();
    light->SetColor(Color::Hex(0xfff1dc));
    light->SetIntensity(1.1f);
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform()->SetPosition({0, 10.5f, -8.f});
    camera->GetTransform()->LookAt({0, 0, -0.2f});
    auto* cam = camera->AddComponent<Camera>();
    cam->SetFieldOfView(45);
    cam->SetClearFlags(ClearMode::Gradient);

    // A square platform with a low rim.
    AddBlock("Floor", {0, -0.25f, 0}, {12, 0.5f, 12}, FLOOR);
    // The floor reaches 6 units from the middle, so a strip 0.4 deep centred at 6.2 covers 6.0 to
    // 6.4, just outside it. The length 12.8 is 12 plus 0.4 at each end, which closes the corners.
    AddBlock("RimNorth", {0, 0.15f, 6.2f}, {12.8f, 0.3f, 0.4f}, RIM);
    AddBlock("RimSouth", {0, 0.15f, -6.2f}, {12.8f, 0.3f, 0.4f}, RIM);
    AddBlock("RimEast", {6.2f, 0.15f, 0}, {0.4f, 0.3f, 12}, RIM);
    AddBlock("RimWest", {-6.2f, 0.15f, 0}, {0.4f, 0.3f, 12}, RIM);

    // Four fighters in the outfits of the catalogue: two walk circles, two stand.
    GameObject* labels = UiKit::MakeCanvas("Labels");
    auto* director = GameObject::Create("Sandbox")->AddComponent<SandboxDirector>();
    director->camera = cam;
    struct Spawn {
        const char* name;
        const char* outfit;
        Vector3 at;
        float angle, speed;
    };
    // The walkers' centres lie 3.2 apart and their circles have radius 1.3, so 0.6 stays free
    // between the two paths.
    for (const Spawn& s : {Spawn{"Bean", "outfit-bean", {-1.6f, 0, 1.4f}, 0, 0.7f},
                           Spawn{"Dino", "outfit-dino", {1.6f, 0, 1.4f}, 180, 0.7f},
                           Spawn{"Knight", "outfit-knight", {-1.3f, 0, -1.6f}, 0, 0.f},
                           Spawn{"King", "outfit-king", {1.3f, 0, -1.6f}, 0, 0.f}}) {
        PuppetBehaviour* puppet = AddFighter(s.name, LookOfOutfit(s.outfit, s.at.z > 0), s.at, s.angle, s.speed);
        Text* label = UiKit::MakeLabel(labels, std::string(s.name) + "Label", "Standing", {0, 0}, {360, 70}, 40);
        // MakeLabel anchors to the top centre of the canvas; with both anchors at zero the label's
        // position counts from the top-left corner instead.
        label->GetGameObject()->GetComponent<RectTransform>()->SetAnchors({0, 0}, {0, 0});
        director->fighters.push_back({puppet, label});
    }
}

} // namespace

void RegisterSandboxScene() { SceneManager::RegisterScene("Sandbox", BuildSandbox); }
