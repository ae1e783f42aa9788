#include "content/Content.h"
#include "content/FighterMeshes.h"
#include "fighters/DemoWalker.h"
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
    return go;
}

GameObject* AddFighter(const std::string& name, const FighterLook& look, const Vector3& centre, float startAngle,
                       float speed) {
    GameObject* root = GameObject::Create(name);
    HumanoidBones::BuildSkeleton(*root);
    AddFighterMeshes([root](HumanoidBone bone) {
        Transform* t = root->GetTransform()->Find(std::string(HumanoidBones::Name(bone)));
        if (!t) {
            // Bones nest: search the whole skeleton.
            for (auto* c : root->GetComponentsInChildren<Transform>(true))
                if (c->GetGameObject()->Name() == HumanoidBones::Name(bone)) return c->GetGameObject();
            return static_cast<GameObject*>(nullptr);
        }
        return t->GetGameObject();
    }, look);
    auto* animator = root->AddComponent<Animator>();
    animator->SetController(FighterAnimatorController::Shared());
    auto* walker = root->AddComponent<DemoWalker>();
    walker->center = centre;
    walker->startAngle = startAngle;
    walker->speedUnits = speed;
    walker->radiusUnits = speed > 0 ? 1.8f : 0.f;
    walker->animator = animator;
    root->GetTransform()->SetPosition(centre);
    root->GetTransform()->SetRotation(Quat::Euler(0, 180, 0)); // standing ones face the camera
    return root;
}

void BuildSandbox(platform::Scene&) {
    // Light and camera: a warm key light from above and behind the camera, 55 degrees down.
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform()->SetRotation(Quat::Euler(50, 30, 0));
    auto* light = sun->AddComponent<Light>();
    light->SetColor(Color::Hex(0xfff1dc));
    light->SetIntensity(1.1f);
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform()->SetPosition({0, 14.5f, -10.5f});
    camera->GetTransform()->LookAt({0, 0, -0.3f});
    auto* cam = camera->AddComponent<Camera>();
    cam->SetFieldOfView(45);
    cam->SetClearFlags(ClearMode::Gradient);

    // A square platform with a low rim.
    AddBlock("Floor", {0, -0.25f, 0}, {12, 0.5f, 12}, FLOOR);
    AddBlock("RimNorth", {0, 0.15f, 6.2f}, {12.8f, 0.3f, 0.4f}, RIM);
    AddBlock("RimSouth", {0, 0.15f, -6.2f}, {12.8f, 0.3f, 0.4f}, RIM);
    AddBlock("RimEast", {6.2f, 0.15f, 0}, {0.4f, 0.3f, 12}, RIM);
    AddBlock("RimWest", {-6.2f, 0.15f, 0}, {0.4f, 0.3f, 12}, RIM);

    // Four fighters in the outfits of the catalogue: two walk circles, two stand.
    AddFighter("Fighter Bean", LookOfOutfit("outfit-bean", true), {-2.5f, 0, 1.5f}, 0, 1.2f);
    AddFighter("Fighter Dino", LookOfOutfit("outfit-dino", false), {2.5f, 0, 1.5f}, 180, 1.2f);
    AddFighter("Fighter Knight", LookOfOutfit("outfit-knight", false), {-1.5f, 0, -2.f}, 0, 0.f);
    AddFighter("Fighter King", LookOfOutfit("outfit-king", false), {1.5f, 0, -2.f}, 0, 0.f);
}

} // namespace

void RegisterSandboxScene() { SceneManager::RegisterScene("Sandbox", BuildSandbox); }
