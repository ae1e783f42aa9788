// The fighter templates, one per outfit ("Outfits/<id>"): a walking body with its animated
// skeleton, attack sensor and steering sensor; a ragdoll object whose rig builds the active
// ragdoll and dresses it when a copy comes alive (toy meshes in the outfit's look, gloves, the
// weapon holder at the right hand, a dust puff on every fall); the watcher that keeps the walking
// body with a downed ragdoll; and the name tag with the health bar that float over the head.

#include "content/Content.h"
#include "content/FighterMeshes.h"
#include "fighters/AnimationEvent.h"
#include "fighters/CharacterBase.h"
#include "fighters/CustomCharacter.h"
#include "fighters/DownedBody.h"
#include "fighters/FighterRig.h"
#include "fighters/Glove.h"
#include "fighters/TriggerHelper.h"
#include "items/ItemDefine.h"
#include "match/HealthBar.h"
#include "match/OverheadAnchor.h"
#include "match/PlayerName.h"
#include "platform/animation/Animation.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/ragdoll/Ragdoll.h"
#include "platform/render/Render.h"
#include "platform/steering/SteeringSensor.h"
#include "platform/ui/Ui.h"
#include "weapons/WeaponHolder.h"

#include <memory>

using namespace platform;

namespace {

constexpr int CHARACTER_LAYER = 8;
constexpr int WEAPON_LAYER = 10;
constexpr int SENSOR_LAYER = 13;
// What a fighter's walking body bumps into (and its steering looks out for): not limbs, weapons or sensors.
constexpr uint32_t WALKING_BODY_MASK =
    ALL_LAYERS & ~((1u << FighterRig::RAGDOLL_LAYER) | (1u << WEAPON_LAYER) | (1u << SENSOR_LAYER));

// The overhead widgets, in reference pixels of the 1080x1920 canvas.
constexpr Vector2 TAG_SIZE{340, 100};
constexpr Vector2 BAR_SIZE{130, 18};
constexpr float BAR_FRAME = 4.f;
constexpr Color BAR_BACK = Color::Hex(0x1d1b26);
constexpr Color BAR_GREEN = Color::Hex(0x4cd964);
constexpr Color BAR_RED = Color::Hex(0xff3b30);
constexpr Color TAG_OUTLINE = Color::Hex(0x1d1b26);

GameObject* MuscleObject(RagdollController& ragdoll, HumanoidBone bone) {
    Muscle* muscle = ragdoll.GetMuscleIndex(bone) >= 0 ? ragdoll.GetMuscle(ragdoll.GetMuscleIndex(bone)) : nullptr;
    return muscle && muscle->rigidbody ? muscle->rigidbody->GetGameObject() : nullptr;
}

// Every renderer hung on a hand becomes a glove that the fighter paints by side.
void AddGloves(RagdollController& ragdoll) {
    for (HumanoidBone hand : {HumanoidBone::LeftHand, HumanoidBone::RightHand}) {
        GameObject* object = MuscleObject(ragdoll, hand);
        if (!object) continue;
        for (MeshRenderer* renderer : object->GetComponentsInChildren<MeshRenderer>(true)) {
            auto* glove = renderer->GetGameObject()->AddComponent<Glove>();
            glove->render = renderer;
            glove->red = Material::Lit(BOT_GLOVE);
            glove->blue = Material::Lit(PLAYER_GLOVE);
        }
    }
}

void AddWeaponHolder(RagdollController& ragdoll) {
    GameObject* hand = MuscleObject(ragdoll, HumanoidBone::RightHand);
    if (!hand) {
        Log::Warning("FIGHTER: no right hand muscle; the fighter cannot hold weapons");
        return;
    }
    GameObject* holder = hand->AddChild("WeaponHolder");
    holder->SetLayer(WEAPON_LAYER);
    holder->GetTransform()->SetLocalPosition({0.f, -0.08f, 0.06f});
    holder->AddComponent<WeaponHolder>();
}

// A puff of dust where the hips are whenever the fighter goes down.
void AddDustOnFall(RagdollController& ragdoll, CustomCharacter* body) {
    auto* puppet = ragdoll.GetComponent<PuppetBehaviour>();
    GameObject* hips = MuscleObject(ragdoll, HumanoidBone::Hips);
    if (!puppet || !hips) return;
    Handle<Transform> hipsTransform = hips->GetTransform();
    Handle<Transform> bodyTransform = body ? body->GetTransform() : nullptr;
    puppet->onBalanceLost.AddListener([hipsTransform, bodyTransform] {
        Transform* at = hipsTransform.Get();
        GameObject* dust = Resources::LoadTemplate("Effects/Dust");
        if (!at || !dust) return;
        Vector3 position = at->Position();
        if (Transform* feet = bodyTransform.Get()) position.y = feet->Position().y + 0.05f;
        Instantiate(dust, position, Quat::Identity());
    });
}

// The live fighter's own input set: the game's "Move" and "Attack" actions. Every fighter gets
// one; a bot's set is detached again when the fighter sets up its AI.
void BindInput(CustomCharacter& body) {
    if (body.GetInputActionSet()) return;
    std::shared_ptr<InputActionSet> set = InputActionSet::CreateGameDefaults();
    body.SetInputActionSet(set);
    if (InputSystem* input = InputSystem::Current()) input->AddActionSet(set);
}

void Dress(const std::string& outfitId, RagdollController& ragdoll, GameObject& fighterRoot) {
    FighterLook look = LookOfOutfit(outfitId, false);
    AddFighterMeshes([&ragdoll](HumanoidBone bone) { return MuscleObject(ragdoll, bone); }, look,
                     FighterRig::RAGDOLL_LAYER);
    AddGloves(ragdoll);
    AddWeaponHolder(ragdoll);
    auto* body = fighterRoot.GetComponentInChildren<CustomCharacter>(true);
    if (body) BindInput(*body);
    AddDustOnFall(ragdoll, body);
    // The name tag follows the ragdoll's head once there is one.
    if (GameObject* head = MuscleObject(ragdoll, HumanoidBone::Head))
        if (auto* anchor = fighterRoot.GetComponentInChildren<OverheadAnchor>(true)) anchor->target = head->GetTransform();
}

RectTransform* AddRect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pivot, Vector2 position,
                       Vector2 size) {
    auto* rect = parent->AddChild(name)->AddComponent<RectTransform>();
    rect->Set(anchor, pivot, position, size);
    return rect;
}

UiImage* AddImage(GameObject* parent, const std::string& name, Vector2 position, Vector2 size, Color color,
                  float corner) {
    RectTransform* rect = AddRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* image = rect->GetGameObject()->AddComponent<UiImage>();
    image->SetColor(color);
    image->SetCornerRadius(corner);
    image->SetRaycastTarget(false);
    return image;
}

// "Overhead": a canvas of its own with the name over the health bar, kept over the head.
void AddOverhead(GameObject& root, CharacterBase& fighter, Transform* headBone) {
    GameObject* overhead = root.AddChild("Overhead");
    overhead->SetLayer(Layers::NameToLayer("UI") >= 0 ? Layers::NameToLayer("UI") : 0);
    overhead->AddComponent<Canvas>()->SetSortOrder(-10); // under the screen's controls
    overhead->AddComponent<RectTransform>()->Stretch();

    RectTransform* tag = AddRect(overhead, "Tag", {0, 0}, {0.5f, 1.f}, {0, 0}, TAG_SIZE);
    auto* anchor = tag->GetGameObject()->AddComponent<OverheadAnchor>();
    anchor->target = headBone;
    anchor->worldOffset = Vector3(0.f, 0.55f, 0.f);

    RectTransform* nameRect = AddRect(tag->GetGameObject(), "Name", {0.5f, 0.f}, {0.5f, 0.f}, {0, 0}, {TAG_SIZE.x, 60});
    auto* text = nameRect->GetGameObject()->AddComponent<Text>();
    text->SetText("Player");
    text->SetFontSize(44);
    text->SetBold(true);
    text->SetAlignment(TextAlignment::Center);
    text->SetOutline(true);
    text->SetOutlineColor(TAG_OUTLINE);
    text->SetOutlineWidth(3.f);
    auto* name = nameRect->GetGameObject()->AddComponent<PlayerName>();
    name->character = &fighter;

    GameObject* health = AddRect(tag->GetGameObject(), "Health", {0.5f, 0.f}, {0.5f, 0.5f}, {0, 78},
                                 BAR_SIZE + Vector2(2 * BAR_FRAME))
                             ->GetGameObject();
    UiImage* back = health->AddComponent<UiImage>();
    back->SetColor(BAR_BACK);
    back->SetCornerRadius(BAR_SIZE.y * 0.5f + BAR_FRAME);
    back->SetRaycastTarget(false);
    auto* bar = health->AddComponent<HealthBar>();
    for (bool green : {false, true}) {
        UiImage* fill = AddImage(health, green ? "Green" : "Red", {0, 0}, BAR_SIZE, green ? BAR_GREEN : BAR_RED,
                                 BAR_SIZE.y * 0.5f);
        fill->SetFillMethod(FillMethod::Horizontal);
        fill->SetFillAmount(1.f);
        (green ? bar->green : bar->red) = fill;
    }
}

std::unique_ptr<GameObject> BuildFighter(const std::string& outfitId) {
    auto root = GameObject::CreateTemplate(outfitId);
    auto* fighter = root->AddComponent<CharacterBase>();
    fighter->config.hitFX = Resources::LoadTemplate("Effects/HitFX");
    // A punch snaps the head back and staggers; the knock-down comes with the punch counter.
    fighter->config.attackPower = 0.4f;
    root->AddComponent<DownedBody>(); // the walking body stays with the ragdoll while it is down

    // The walking body, its skeleton and its sensors.
    GameObject* bodyObject = root->AddChild("Body");
    bodyObject->SetLayer(CHARACTER_LAYER);
    auto* body = bodyObject->AddComponent<CustomCharacter>();
    body->SetRadius(0.3f);
    body->SetHeight(1.6f);
    body->SetMaxWalkSpeed(2.5f);
    body->SetMaxSprintSpeed(4.f);
    body->SetRotationMode(RotationMode::OrientToMovement);
    body->SetRotationRate(540.f);
    // Sweeps skip ragdolls (the fighter's own limbs), weapons lying about and sensors.
    body->SetCollisionMask(WALKING_BODY_MASK);
    // on the flat top of a floor or a block the ground is known without a sweep each step
    body->SetGroundFromFlatTops(true);

    GameObject* skeleton = bodyObject->AddChild("Skeleton");
    skeleton->SetLayer(CHARACTER_LAYER);
    GameObject* hips = HumanoidBones::BuildSkeleton(*skeleton);
    skeleton->AddComponent<Animator>()->SetController(FighterAnimatorController::Shared());
    skeleton->AddComponent<AnimationEvent>();
    Transform* headBone = hips ? skeleton->GetTransform()->Find("Hips/Spine/Chest/Head")
                               : nullptr;
    if (!headBone) headBone = skeleton->GetTransform();

    GameObject* sensor = bodyObject->AddChild("AttackSensor");
    sensor->SetLayer(CHARACTER_LAYER);
    sensor->GetTransform()->SetLocalPosition(CharacterBase::attackSensorOrigin);
    auto* sphere = sensor->AddComponent<SphereCollider>();
    sphere->SetRadius(1.f);
    sphere->SetIsTrigger(true);
    sensor->AddComponent<TriggerHelper>();

    GameObject* steer = bodyObject->AddChild("Steer");
    steer->SetLayer(CHARACTER_LAYER);
    auto* steering = steer->AddComponent<SteeringSensor>();
    steering->SetOwner(bodyObject->GetTransform());
    // A bot looks round for obstacles five times a second in twelve directions: enough for an
    // arena of a few blocks, and far cheaper than sensing every step.
    SteeringSensor::Settings sensing = steering->GetSettings();
    sensing.directionCount = 12;
    sensing.senseIntervalSeconds = 0.2f;
    sensing.recastDistance = 0.5f;
    // it steers round what its walking body would bump into: never its own limbs, which
    // surround the sensor (every cast started inside them and read as danger), nor others'
    sensing.obstacleLayerMask = WALKING_BODY_MASK;
    steering->SetSettings(sensing);

    // The ragdoll: built and dressed when a copy wakes.
    GameObject* ragdollObject = root->AddChild("Ragdoll");
    ragdollObject->SetLayer(FighterRig::RAGDOLL_LAYER);
    ragdollObject->AddComponent<RagdollController>();
    ragdollObject->AddComponent<PuppetBehaviour>();
    auto* rig = ragdollObject->AddComponent<FighterRig>();
    rig->skeleton = skeleton->GetTransform();
    rig->dress = [outfitId](RagdollController& ragdoll, GameObject& fighterRoot) {
        Dress(outfitId, ragdoll, fighterRoot);
    };

    AddOverhead(*root, *fighter, headBone);
    return root;
}

} // namespace

std::vector<std::string> FighterOutfitIds() {
    std::optional<ItemDefine> define = ItemDefine::Load("OutfitItem");
    if (!define) {
        Log::Error("FIGHTER: no OutfitItem definition; no fighter templates");
        return {};
    }
    return define->list;
}

void RegisterFighterTemplates() {
    std::optional<ItemDefine> define = ItemDefine::Load("OutfitItem");
    std::string folder = define && !define->templateFolder.empty() ? define->templateFolder : "Outfits";
    for (const std::string& id : FighterOutfitIds())
        Resources::RegisterTemplate(folder + "/" + id, [id] { return BuildFighter(id); });
}
