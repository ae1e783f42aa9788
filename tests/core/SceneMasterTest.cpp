/*
 * Checks how scene requests and the loading overlay behave over time. Opening, closing and
 * reloading only join a queue, from which the master takes one action per frame, so the tests step
 * frame by frame and compare the list of loaded scenes. The overlay responds at once when shown or
 * hidden, but its contents also run on a timer. Banner height and the frame-rate manager are
 * checked on their own at the end.
 */
#include "content/Content.h"
#include "core/GameManager.h"
#include "core/SceneMaster.h"
#include "tests/support/WorldTest.h"

using namespace platform;

namespace {

class SceneMasterTests : public WorldTest {
protected:
    void SetUp() override {
        RegisterLoadingPanelTemplate();
        for (SceneID id : ALL_SCENES) {
            std::string name = SceneName(id);
            // The name is captured by value because the builder runs at a later load, when the
            // loop's variable is gone.
            SceneManager::RegisterScene(name, [name](platform::Scene&) { GameObject::Create(name + "Root"); });
        }
    }
    std::vector<std::string> Loaded() {
        std::vector<std::string> out;
        for (int i = 0; i < SceneManager::SceneCount(); ++i) out.push_back(SceneManager::GetSceneAt(i)->Name());
        return out;
    }
};

TEST_F(SceneMasterTests, CarriesOutOneActionPerFrameOldestFirst) {
    world->LoadSceneNow("Gameplay", LoadSceneMode::Single);
    SceneMaster* master = SceneMaster::Instance();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->GetGameObject()->Name(), "SceneMaster (Singleton)");
    Step(); // the master starts
    master->OpenScene(SceneID::Result);
    master->OpenScene(SceneID::RewardSkin);
    master->CloseScene(SceneID::Result);
    Step();
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay", "Result"}));
    // The cached action is the one last taken from the queue, not the next one waiting.
    EXPECT_EQ(master->cachedAction.sceneID, SceneID::Result);
    Step();
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay", "Result", "RewardSkin"}));
    Step(); // the close is requested now and finishes a frame later
    Step();
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay", "RewardSkin"}));
    EXPECT_EQ(master->cachedAction.type, SceneMaster::SceneActionType::Close);
    EXPECT_TRUE(master->sceneActions.empty());
}

TEST_F(SceneMasterTests, CloseOfAnUnloadedSceneIsHarmlessAndReloadLeavesOnlyTheNewScene) {
    world->LoadSceneNow("Gameplay", LoadSceneMode::Single);
    SceneMaster* master = SceneMaster::Instance();
    Step();
    master->CloseScene(SceneID::Shop);
    master->OpenScene(SceneID::Result);
    master->ReloadScene(SceneID::Gameplay);
    master->CloseScene(SceneID::Result);
    // Four requests take four frames: Shop is not loaded, Result opens, the reload replaces
    // everything, and the last close finds Result already gone.
    Step(4);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay"}));
    // The services and the overlay were kept across the reload.
    EXPECT_EQ(SceneMaster::Instance(), master);
    // A single-mode load removes ordinary objects, so the master and its overlay have to be exempt
    // from it.
    EXPECT_NE(LoadingPanel::Instance(), nullptr);
    EXPECT_NE(GameObject::Find("GameplayRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("ResultRoot"), nullptr);
}

TEST_F(SceneMasterTests, LoadingOverlayShowsShieldOrIndicatorForItsTime) {
    SceneMaster* master = SceneMaster::Instance();
    LoadingPanel* panel = master->loadingPanel.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->GetGameObject()->ActiveSelf()); // hidden until asked
    Step();
    // True asks for the shield, which appears without the loading indicator; false below asks for
    // the reverse.
    master->ShowLoading(1.5f, true);
    EXPECT_TRUE(panel->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(panel->shieldObject->ActiveSelf());
    EXPECT_FALSE(panel->loadingObject->ActiveSelf());
    EXPECT_FLOAT_EQ(panel->CanvasGroup->Alpha(), 1.f);
    RunFor(1.4f, 0.02f);
    EXPECT_TRUE(panel->shieldObject->ActiveSelf());
    // Brings the total to 1.6 s, past the 1.5 s asked for; the check at 1.4 s came just before the
    // end.
    RunFor(0.2f, 0.02f);
    EXPECT_FALSE(panel->shieldObject->ActiveSelf());
    EXPECT_FALSE(panel->loadingObject->ActiveSelf());
    EXPECT_TRUE(panel->GetGameObject()->ActiveSelf()); // the overlay stays until hidden
    master->ShowLoading(3.f, false);
    EXPECT_TRUE(panel->loadingObject->ActiveSelf());
    EXPECT_FALSE(panel->shieldObject->ActiveSelf());
    // Hiding works at once, with the 3 s still running.
    master->HideLoading();
    EXPECT_FALSE(panel->GetGameObject()->ActiveSelf());
}

TEST_F(SceneMasterTests, MissingOverlayTemplateLeavesLoadingCallsHarmless) {
    // Replaces the template registered in SetUp with one that yields null, and must come before
    // the master is first created, since that is when it builds its overlay.
    Resources::RegisterTemplate("LoadingPanel", [] { return std::unique_ptr<GameObject>(); });
    LogCapture log;
    SceneMaster* master = SceneMaster::Instance();
    EXPECT_FALSE(master->loadingPanel);
    master->ShowLoading(1.f, true);
    master->HideLoading();
    master->ShowBannerShield();
    Step();
}

TEST(BannerShieldTests, HeightFollowsDensityIndependentWidth) {
    struct Case {
        float width, dpi, expected;
    };
    // Width in independent units is pixels * 160 / dpi. 1080 at 480 dpi is 360 units and gets 50
    // units, or 150 pixels; 720 units also gets 50. 1080 units gets 90, which at 320 dpi is 180
    // pixels.
    for (Case c : {Case{1080, 480, 150}, Case{1080, 160, 90}, Case{720, 160, 50}, Case{2160, 320, 180}})
        EXPECT_FLOAT_EQ(LoadingPanel::BannerHeightPixels(c.width, c.dpi), c.expected) << c.width << "@" << c.dpi;
}

TEST_F(SceneMasterTests, GameManagerFixesFrameRateAndSurvivesLoads) {
    EXPECT_FALSE(GameManager::Initialized());
    // Starts from a different rate, so the 60 below can only come from the component.
    Application::SetTargetFrameRate(30);
    GameObject* go = GameObject::Create("GameManager");
    go->AddComponent<GameManager>();
    // No frame has run yet, so adding the component is enough to initialize it.
    EXPECT_TRUE(GameManager::Initialized());
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    world->LoadSceneNow("Home", LoadSceneMode::Single);
    // The single-mode load would have removed an ordinary object.
    EXPECT_NE(GameObject::Find("GameManager"), nullptr);
}

} // namespace
