// The "Gameplay" scene: the match controller with its camera rig, the light and sky, the win
// confetti, and the match controls: a big start button, a home button, the joystick bottom
// left and the attack button bottom right.

#include "content/GameplayScene.h"

#include "content/AttackButton.h"
#include "content/Content.h"
#include "content/UiKit.h"
#include "core/SceneID.h"
#include "fighters/Autopilot.h"
#include "fighters/CharacterBase.h"
#include "fighters/CustomCharacter.h"
#include "fighters/JoystickControl.h"
#include "match/Gameplay.h"
#include "match/Level.h"
#include "platform/camera/CameraConfiner.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/physics/Physics.h"
#include "platform/ragdoll/Ragdoll.h"
#include "platform/render/Render.h"
#include "platform/tween/Tween.h"
#include "platform/ui/JoystickWidget.h"
#include "platform/ui/Ui.h"

#include <algorithm>

using namespace platform;

void GameplayScene::StartMatch() {
    if (Gameplay* gameplay = Gameplay::Instance()) gameplay->Play();
    if (Button* button = startButton.Get()) button->GetGameObject()->SetActive(false);
    if (GameObject* controls = matchControls.Get()) controls->SetActive(true);
}

void GameplayScene::OpenHome() {
    if (Gameplay* gameplay = Gameplay::Instance()) gameplay->OpenHome();
}

void GameplayScene::FrameRagdolls(Gameplay* gameplay) {
    CameraTargetGroup* group = gameplay ? gameplay->targetGroup.Get() : nullptr;
    if (!group) return;
    for (const Handle<CharacterBase>& fighter : gameplay->Characters()) {
        RagdollController* ragdoll = fighter ? fighter->Ragdoll() : nullptr;
        int hips = ragdoll ? ragdoll->GetMuscleIndex(HumanoidBone::Hips) : -1;
        Muscle* muscle = hips >= 0 ? ragdoll->GetMuscle(hips) : nullptr;
        if (muscle && muscle->rigidbody)
            group->AddMember(muscle->rigidbody->GetTransform(), RAGDOLL_CAMERA_WEIGHT, RAGDOLL_CAMERA_RADIUS);
        CustomCharacter* body = fighter ? fighter->Character() : nullptr;
        int member = body ? group->FindMember(body->GetTransform()) : -1;
        if (member >= 0)
            group->UpdateMember(body->GetTransform(), group->Targets()[static_cast<size_t>(member)].weight,
                                BODY_CAMERA_RADIUS);
    }
}

CameraRigSettings GameplayScene::PortraitFraming() {
    CameraRigSettings s;
    s.pitchDegrees = 57.f; // a little steeper than the rig's default: more floor, less sky
    s.fieldOfViewDegrees = 45.f;
    s.frameFraction = 0.88f;
    s.frameTop = 0.66f;     // under the home button, with room for the fighters' name tags
    s.frameBottom = -0.42f; // above the joystick and the attack button
    s.minDistance = 6.5f;
    s.skyMargin = 1.f; // the far rim and a strip of backdrop, not half a screen of sky
    return s;
}

CameraRigSettings GameplayScene::LandscapeFraming() {
    CameraRigSettings s = PortraitFraming();
    s.frameFraction = 0.72f; // the controls stand in the bottom corners
    s.frameTop = 0.6f;
    s.frameBottom = -0.7f;
    return s;
}

void GameplayScene::FitCameraToScreen() {
    CameraRig* rig = cameraRig.Get();
    if (!rig) return;
    float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(std::max(1, Screen::Height()));
    rig->SetAspect(aspect);
    int shape = aspect < 1.f ? 1 : 2;
    if (shape == framedShape_) return;
    framedShape_ = shape;
    rig->SetSettings(shape == 1 ? PortraitFraming() : LandscapeFraming());
    if (Camera* camera = rig->GetComponent<Camera>()) camera->SetFieldOfView(rig->FieldOfView());
}

void GameplayScene::HangWinEffect() {
    Gameplay* gameplay = Gameplay::Instance();
    GameObject* fx = gameplay ? gameplay->winFX.Get() : nullptr;
    CameraRig* rig = cameraRig.Get();
    // until the win shows it, the confetti waits over the middle of the view, so it pops in sight
    if (!fx || !rig || fx->ActiveSelf()) return;
    fx->GetTransform()->SetPositionAndRotation(rig->LookAtPoint() + Vector3(0.f, WIN_EFFECT_HEIGHT, 0.f),
                                               Quat::Identity());
}

void GameplayScene::Update() {
    FitCameraToScreen();
    HangWinEffect();
}

void GameplayScene::PaintSky(Gameplay* gameplay) {
    Level* level = gameplay ? gameplay->GetLevel() : nullptr;
    Camera* camera = cameraTransform ? cameraTransform->GetGameObject()->GetComponent<Camera>() : nullptr;
    if (!level || !camera) return;
    // the backdrop round the arena in the arena's own colours: deeper overhead, pale at the horizon
    SkyGradient sky;
    sky.top = Color::Lerp(level->backgroundColor, Color::Hex(0x2f6fd6), 0.35f);
    sky.horizon = Color::Lerp(level->backgroundColor, Color::white, 0.35f);
    sky.bottom = level->fogColor;
    camera->SetSky(sky);
}

void GameplayScene::Start() {
    if (Button* button = startButton.Get()) {
        Handle<GameplayScene> self = this;
        button->OnClick().AddListener([self] {
            if (GameplayScene* scene = self.Get()) scene->StartMatch();
        });
    }
    if (Button* button = homeButton.Get()) {
        Handle<GameplayScene> self = this;
        button->OnClick().AddListener([self] {
            if (GameplayScene* scene = self.Get()) scene->OpenHome();
        });
    }
    Gameplay* gameplay = Gameplay::Instance();
    FrameRagdolls(gameplay);
    PaintSky(gameplay);
    FitCameraToScreen();
    if (CameraRig* rig = cameraRig.Get()) rig->Snap(); // the first view is framed for this screen
    CharacterBase* player = gameplay ? gameplay->Player() : nullptr;
    if (!player) {
        Log::Warning("GAMEPLAY: the match has no player's fighter");
    } else if (CustomCharacter* body = player->Character()) {
        body->SetCameraTransform(cameraTransform.Get());
    }
    // A match with no player or no opponent cannot be played: say so on screen (the game's data
    // is damaged or missing) and leave only the way home.
    size_t fighters = gameplay ? gameplay->Characters().size() : 0;
    if (!player || fighters < 2) {
        Log::Error("GAMEPLAY: the match could not be set up (" + std::to_string(fighters) + " fighters, " +
                   (player ? "a" : "no") + " player's fighter)");
        if (Text* text = problemText.Get()) {
            text->SetText("This arena could not be set up.\nGo home and try again.");
            text->GetGameObject()->SetActive(true);
        }
        if (Button* button = startButton.Get()) button->GetGameObject()->SetActive(false);
        return;
    }
    if (!autoplay) return;
    if (player && !player->GetComponent<Autopilot>()) player->GetGameObject()->AddComponent<Autopilot>();
    Handle<GameplayScene> self = this;
    Tween::DelayedCall(AUTOPLAY_START_DELAY, [self] {
        if (GameplayScene* scene = self.Get()) scene->StartMatch();
    });
}

namespace {

constexpr Color SUN = Color::Hex(0xfff1dc);
constexpr Color JOYSTICK_BASE = Color(0.12f, 0.14f, 0.24f, 0.22f); // reads on pale and bright floors alike
constexpr Color JOYSTICK_KNOB = Color(1.f, 1.f, 1.f, 0.85f);
constexpr Color ATTACK = Color::Hex(0xff5d47);
constexpr Color HOME = Color::Hex(0x3a86ff);

// The joystick: a translucent round base with a white knob, bottom left.
void AddJoystick(GameObject* canvas) {
    RectTransform* base = UiKit::MakeRect(canvas, "Joystick", {0, 1}, {0.5f, 0.5f}, {250, -330}, {320, 320});
    GameObject* go = base->GetGameObject();
    auto* image = go->AddComponent<UiImage>();
    image->SetColor(JOYSTICK_BASE);
    image->SetCornerRadius(160);
    go->AddComponent<JoystickControl>(); // takes the pointer first and feeds the widget
    auto* widget = go->AddComponent<JoystickWidget>();
    widget->controlPath = ""; // the bridge sends the direction
    widget->handleRange = 1.f;
    widget->deadZone = 0.1f;
    RectTransform* knob = UiKit::MakeRect(go, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {140, 140});
    auto* knobImage = knob->GetGameObject()->AddComponent<UiImage>();
    knobImage->SetColor(JOYSTICK_KNOB);
    knobImage->SetCornerRadius(70);
    knobImage->SetBottomEdge(8);
    knobImage->SetEdgeDarkening(0.2f);
    knobImage->SetRaycastTarget(false);
    widget->handle = knob;
}

// The attack button: a big round red fist button bottom right.
void AddAttackButton(GameObject* canvas) {
    RectTransform* rect = UiKit::MakeRect(canvas, "AttackButton", {1, 1}, {0.5f, 0.5f}, {-230, -330}, {250, 250});
    GameObject* go = rect->GetGameObject();
    auto* face = go->AddComponent<UiImage>();
    face->SetColor(ATTACK);
    face->SetCornerRadius(125);
    face->SetBottomEdge(16);
    face->SetEdgeDarkening(0.3f);
    auto* button = go->AddComponent<AttackButton>();
    button->face = face;
    RectTransform* caption = UiKit::MakeRect(go, "Caption", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -6}, {250, 90});
    auto* label = caption->GetGameObject()->AddComponent<Text>();
    label->SetText("PUNCH");
    label->SetFontSize(52);
    label->SetBold(true);
    label->SetShadow(true);
    label->SetAlignment(TextAlignment::Center);
}

void BuildGameplay(platform::Scene&) {
    World::Current()->GetSystem<PhysicsSystem>();

    // A warm key light from above and behind the camera, with soft shadows under the fighters.
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform()->SetRotation(Quat::Euler(55, 25, 0));
    auto* light = sun->AddComponent<Light>();
    light->SetColor(SUN);
    light->SetIntensity(0.95f); // with the ambient and the sky fill, base colours show about as picked
    light->SetShadows(true);
    light->SetShadowStrength(0.55f);
    light->SetShadowDistance(40.f);
    light->SetShadowSoftness(2.f);

    // The camera rig frames every fighter from 55 degrees down.
    GameObject* group = GameObject::Create("TargetGroup");
    auto* targetGroup = group->AddComponent<CameraTargetGroup>();
    GameObject* bounds = GameObject::Create("Confiner");
    bounds->GetTransform()->SetLocalScale({10, 10, 0});
    auto* confiner = bounds->AddComponent<CameraConfiner>();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform()->SetPosition({0, 10.5f, -8.f});
    cameraObject->GetTransform()->LookAt({0, 0, 0});
    CameraRigSettings rigSettings = GameplayScene::PortraitFraming();
    auto* rig = cameraObject->AddComponent<CameraRig>(rigSettings);
    rig->SetFollow(targetGroup);
    rig->SetConfiner(confiner);
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetFieldOfView(rigSettings.fieldOfViewDegrees);
    camera->SetClearFlags(ClearMode::Gradient);
    camera->SetSky(SkyGradient{Color::Hex(0x6fb7ff), Color::Hex(0xd9f0ff), Color::Hex(0xbfd3e6)});

    // The confetti of a win, shown by the controller, hung over the brawl by the screen.
    GameObject* winFX = nullptr;
    if (GameObject* confetti = Resources::LoadTemplate("Effects/WinFX")) {
        winFX = Instantiate(confetti, Vector3(0, GameplayScene::WIN_EFFECT_HEIGHT, 0), Quat::Identity());
        winFX->SetName("WinFX");
        winFX->SetActive(false);
    } else {
        Log::Warning("GAMEPLAY: no Effects/WinFX template; a win shows no confetti");
    }

    // The controller builds the match when the scene comes alive.
    GameObject* controllerObject = GameObject::Create("Gameplay");
    auto* gameplay = controllerObject->AddComponent<Gameplay>();
    gameplay->targetGroup = targetGroup;
    gameplay->confiner = confiner;
    gameplay->winFX = winFX;

    // The controls.
    GameObject* canvas = UiKit::MakeCanvas("GameplayCanvas", 5);
    auto* screen = canvas->AddComponent<GameplayScene>();
    screen->cameraTransform = cameraObject->GetTransform();
    screen->cameraRig = rig;
    screen->startButton = UiKit::MakeButton(canvas, "StartButton", "TAP TO FIGHT!", {0, 0}, {700, 190});
    if (auto* rect = screen->startButton->GetGameObject()->GetComponent<RectTransform>())
        rect->Set({0.5f, 1}, {0.5f, 0.5f}, {0, -330}, {700, 190});
    screen->homeButton = UiKit::MakeButton(canvas, "HomeButton", "Home", {0, 0}, {220, 120}, HOME);
    if (auto* rect = screen->homeButton->GetGameObject()->GetComponent<RectTransform>())
        rect->Set({0, 0}, {0, 0}, {40, 60}, {220, 120});
    // The joystick and the attack button appear once the match runs.
    RectTransform* controls = UiKit::MakeRect(canvas, "MatchControls", {0, 0}, {0, 0}, {0, 0}, {0, 0});
    controls->Stretch();
    AddJoystick(controls->GetGameObject());
    AddAttackButton(controls->GetGameObject());
    controls->GetGameObject()->SetActive(false);
    screen->matchControls = controls->GetGameObject();
    // Shown instead of the start control when the match could not be set up.
    Text* problem = UiKit::MakeLabel(canvas, "Problem", "", {0, 0}, {960, 260}, 52, UiKit::INK, false);
    problem->GetGameObject()->GetComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {960, 260});
    problem->GetGameObject()->SetActive(false);
    screen->problemText = problem;
}

} // namespace

void RegisterGameplayScene() { SceneManager::RegisterScene(SceneName(SceneID::Gameplay), BuildGameplay); }
