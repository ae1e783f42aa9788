/*
 * Creates outfit models for display and the small stage that films them. The model, its turning
 * stand and the camera's culling mask share one layer, which is how the camera picks out the
 * models. A caller makes a stage, creates models under its wrapper and passes the stage to ShowIn,
 * which connects the camera to a UI image.
 */
#include "content/PreviewModel.h"

#include "content/FighterMeshes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/FighterAnimatorController.h"
#include "platform/animation/HumanoidBones.h"
#include "platform/render/Render.h"
#include "platform/ui/Ui.h"
#include "ui/PreviewTurntable.h"
#include "ui/PreviewView.h"

using namespace platform;

namespace {

// Searches depth first and returns the first match, or null. The root itself is not tested, only
// what lies below it.
GameObject* FindDescendant(GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    for (const auto& child : root->Children()) {
        if (child->Name() == name) return child.get();
        if (GameObject* found = FindDescendant(child.get(), name)) return found;
    }
    return nullptr;
}

// Height of the camera and of the point it looks at, for a fighter about 1.6 units tall.
constexpr float CAMERA_HEIGHT = 1.45f;
constexpr float LOOK_HEIGHT = 0.8f;
constexpr float CAMERA_DISTANCE = 5.2f;

} // namespace

GameObject* PreviewModel::Create(const std::string& outfitId, Transform* parent) {
    GameObject* root = parent ? parent->GetGameObject()->AddChild("Preview " + outfitId)
                              : GameObject::Create("Preview " + outfitId);
    if (!root) return nullptr;
    root->SetLayer(LAYER);
    // The skeleton must exist before the meshes are added, because they find their bones by name
    // below this root.
    HumanoidBones::BuildSkeleton(*root);
    auto* animator = root->AddComponent<Animator>();
    animator->SetController(FighterAnimatorController::Shared());
    animator->SetUnscaledTime(true); // the idle plays on while the match is slowed down
    AddFighterMeshes(
        [root](HumanoidBone bone) { return FindDescendant(root, HumanoidBones::Name(bone)); },
        LookOfOutfit(outfitId, true), LAYER);
    return root;
}

PreviewModel::Stage PreviewModel::CreateStage(const std::string& name, const Vector3& origin, bool withLight) {
    Stage stage;
    GameObject* stand = GameObject::Create(name + " Stand");
    stand->SetLayer(LAYER);
    stand->GetTransform()->SetPosition(origin);
    stand->AddComponent<PreviewTurntable>();
    stage.wrapper = stand;

    GameObject* cameraObject = GameObject::Create(name + " Camera");
    cameraObject->GetTransform()->SetPosition(origin + Vector3(0, CAMERA_HEIGHT, CAMERA_DISTANCE));
    cameraObject->GetTransform()->LookAt(origin + Vector3(0, LOOK_HEIGHT, 0));
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetFieldOfView(30);
    camera->SetClearFlags(ClearMode::Color);
    camera->SetBackgroundColor(Color(0, 0, 0, 0)); // the screen behind shows through
    // Only bit 14 is set, so the camera leaves out objects on other layers.
    camera->SetCullingMask(1u << LAYER);
    camera->SetDepth(10);
    stage.camera = camera;

    if (withLight) {
        // a warm key light from above and behind the camera
        GameObject* sun = GameObject::Create(name + " Light");
        // The light is not part of the returned Stage, so callers get no pointer to it.
        sun->GetTransform()->SetRotation(Quat::Euler(40, 160, 0));
        auto* light = sun->AddComponent<Light>();
        light->SetColor(Color::Hex(0xfff1dc));
        light->SetIntensity(1.1f);
    }
    return stage;
}

void PreviewModel::ShowIn(const Stage& stage, UiImage* image, int widthPixels, int heightPixels) {
    // Without an image nothing is connected; the stage itself stays as it was.
    if (!image) return;
    auto* view = image->GetGameObject()->AddComponent<PreviewView>();
    view->camera = stage.camera;
    view->image = image;
    view->widthPixels = widthPixels;
    view->heightPixels = heightPixels;
}
