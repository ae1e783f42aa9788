// The settings screen in a headless world: its switches show and change the stored settings,
// and its back control returns to the home screen.

#include "content/Content.h"
#include "core/SceneMaster.h"
#include "core/UserSettings.h"
#include "platform/store/Store.h"
#include "platform/ui/Ui.h"
#include "tests/support/WorldTest.h"
#include "ui/SettingsScreen.h"

using namespace platform;

namespace {

// Drives the settings screen with pointer events instead of calling its handlers, so layout and
// hit testing are covered too. SetUp empties the store and registers templates and scenes, which
// has to precede Open; a test may store settings in between. Open then finds the screen that the
// taps act on.
class SettingsScreenTests : public WorldTest {
protected:
    void SetUp() override {
        Store::DeleteAll();
        RegisterTemplates();
        RegisterScenes();
        Canvas::SetScreenSizeForAll({540, 960});
        ui().SetScreenSize({540, 960});
    }
    void TearDown() override { Store::DeleteAll(); }
    UiEventSystem& ui() { return world->GetSystem<UiEventSystem>(); }
    void Open() {
        ASSERT_TRUE(StartScenes(*world, "Settings"));
        // Applied again once the scene has started, so that its canvases also use the size the
        // event system was given and taps land where the widgets are.
        Canvas::SetScreenSizeForAll({540, 960});
        Step();
        screen = FindObjectOfType<SettingsScreen>();
        ASSERT_NE(screen, nullptr);
    }
    void Tap(Component* widget) {
        Rect r = RectTransform::ScreenRectOf(widget->GetGameObject());
        // A rect at (100, 40) sized 80 by 20 is pressed at (140, 50).
        Vector2 centre(r.x + r.width / 2, r.y + r.height / 2);
        ui().PointerDown(centre);
        ui().PointerUp(centre);
    }
    SettingsScreen* screen = nullptr;
};

TEST_F(SettingsScreenTests, SwitchesShowAndChangeTheStoredSettings) {
    UserSettings::Instance()->SetVibrateOn(false);
    Open();
    EXPECT_TRUE(screen->musicToggle->IsOn());
    EXPECT_TRUE(screen->soundToggle->IsOn());
    EXPECT_FALSE(screen->vibrateToggle->IsOn());
    Tap(screen->soundToggle.Get());
    EXPECT_FALSE(UserSettings::Instance()->SoundOn());
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(Store::GetInt("SoundOn", -1), 0);
    Tap(screen->musicToggle.Get());
    EXPECT_FALSE(UserSettings::Instance()->MusicOn());
    Tap(screen->vibrateToggle.Get());
    EXPECT_TRUE(UserSettings::Instance()->VibrateOn());
}

TEST_F(SettingsScreenTests, BackReturnsToTheHomeScreen) {
    Open();
    Tap(screen->backButton.Get());
    Step(4); // open, then close, one per frame; the close finishes a frame later
    EXPECT_NE(SceneManager::GetSceneByName("Home"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("Settings"), nullptr);
    EXPECT_NE(SceneManager::GetSceneByName("Main"), nullptr);
}

} // namespace
