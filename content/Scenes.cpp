/*
 * Ties scene ids to the functions that build them and starts the game's first scenes.
 * RegisterScenes has to run before StartScenes, which loads scenes by their registered names. Main
 * is loaded first and holds the game manager; the first visible scene is then added on top of it.
 * The settings screen and a simple name-only placeholder are built here, while the other builders
 * come from elsewhere.
 */
#include "content/Content.h"
#include "content/HomeScene.h"
#include "content/ResultScenes.h"
#include "content/UiKit.h"
#include "core/GameDebug.h"
#include "core/GameManager.h"
#include "core/SceneID.h"
#include "core/SceneMaster.h"
#include "core/SoundManager.h"
#include "ui/SettingsScreen.h"

using namespace platform;

namespace {

// The start-up scene: the game manager and the services placed in it.
void BuildMain(platform::Scene&) {
    GameObject* manager = GameObject::Create("GameManager");
    manager->AddComponent<GameManager>();
    manager->AddComponent<GameDebug>(); // measures always; draws when switched on
}

void BuildSettings(platform::Scene&) {
    // Sort order 10 puts this canvas over those with the default order 0, and the backdrop's alpha
    // of 0.65 lets the screen underneath show through.
    GameObject* canvas = UiKit::MakeCanvas("SettingsCanvas", 10);
    UiKit::MakeFill(canvas, "Backdrop", Color(0.05f, 0.06f, 0.12f, 0.65f));
    // The card spans y 420 to 1500 (960 plus or minus 540), so the title at 520 and the back
    // button at 1310 both fall inside it.
    UiKit::MakeCard(canvas, "Card", {0, 960}, {900, 1080});
    UiKit::MakeLabel(canvas, "Title", "Settings", {0, 520}, {860, 140}, 96, UiKit::INK, false);

    auto* screen = canvas->AddComponent<SettingsScreen>();
    struct Row {
        const char* name;
        const char* caption;
        float y;
        // Points at the field of the screen component that receives the switch, so the component
        // has to exist before the rows are filled in.
        Handle<Toggle>* toggle;
    };
    Row rows[] = {{"Music", "Music", 720, &screen->musicToggle},
                  {"Sound", "Sound", 880, &screen->soundToggle},
                  {"Vibration", "Vibration", 1040, &screen->vibrateToggle}};
    for (const Row& row : rows) {
        // The label covers x -390 to 90 and the switch 150 to 350, leaving a gap of 60 within the
        // card's half width of 450.
        UiKit::MakeLabel(canvas, std::string(row.name) + "Label", row.caption, {-150, row.y}, {480, 110}, 60,
                         UiKit::INK, false, TextAlignment::Left);
        *row.toggle = UiKit::MakeSwitch(canvas, std::string(row.name) + "Switch", {250, row.y});
    }
    screen->backButton = UiKit::MakeButton(canvas, "Back", "Back", {0, 1310}, {520, 150}, UiKit::SECONDARY);
}

// Screens that are not built yet show their name, so the flow between them can be followed.
void BuildPlaceholder(platform::Scene& scene) {
    GameObject* canvas = UiKit::MakeCanvas(scene.Name() + "Canvas");
    if (scene.Name() != SceneName(SceneID::Home)) {
        UiKit::MakeLabel(canvas, "Title", scene.Name(), {0, 700}, {1000, 160}, 96);
    } else {
        UiKit::MakeLabel(canvas, "Logo", "Knockabout", {0, 420}, {1000, 180}, 120, UiKit::PRIMARY);
        Button* settings = UiKit::MakeButton(canvas, "Settings", "Settings", {0, 1200}, {520, 150}, UiKit::SECONDARY);
        settings->OnClick().AddListener([] {
            if (SceneMaster* master = SceneMaster::Instance()) master->OpenScene(SceneID::Settings);
        });
    }
}

} // namespace

void RegisterScenes() {
    for (SceneID id : ALL_SCENES) {
        switch (id) {
        case SceneID::Main: SceneManager::RegisterScene(SceneName(id), BuildMain); break;
        case SceneID::Settings: SceneManager::RegisterScene(SceneName(id), BuildSettings); break;
        case SceneID::Home: SceneManager::RegisterScene(SceneName(id), BuildHomeScene); break;
        case SceneID::Result: SceneManager::RegisterScene(SceneName(id), BuildResultScene); break;
        case SceneID::RewardSkin: SceneManager::RegisterScene(SceneName(id), BuildRewardSkinScene); break;
        case SceneID::RewardArena: SceneManager::RegisterScene(SceneName(id), BuildRewardArenaScene); break;
        case SceneID::Gameplay: RegisterGameplayScene(); break;
        // An id without a case of its own still gets a loadable scene, so other screens can
        // already open it.
        default: SceneManager::RegisterScene(SceneName(id), BuildPlaceholder); break;
        }
    }
    RegisterSandboxScene();
}

// Returns false when the requested name is not registered; Main is already loaded by then. An
// empty name means Home. The second load is additive because a single load would replace Main, and
// the game manager with it.
bool StartScenes(World& world, const std::string& first) {
    world.LoadSceneNow(SceneName(SceneID::Main), LoadSceneMode::Single);
    SoundManager::Instance(); // the music starts with the game
    if (!first.empty() && !SceneManager::HasScene(first)) {
        Log::Error("APP: no scene named '" + first + "'");
        return false;
    }
    world.LoadSceneNow(first.empty() ? SceneName(SceneID::Home) : first, LoadSceneMode::Additive);
    return true;
}
