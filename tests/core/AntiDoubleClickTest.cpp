/*
 * Sends taps through the UI event system to a single button and counts the clicks that get past
 * its guard component, once at normal speed and once in slow motion.
 */
#include "core/AntiDoubleClick.h"
#include "tests/support/WorldTest.h"

using namespace platform;

namespace {

class AntiDoubleClickTests : public WorldTest {
protected:
    void SetUp() override {
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<Canvas>()->SetScreenSize({1080, 1920});
        GameObject* go = root->AddChild("Button");
        go->AddComponent<RectTransform>()->Set({0, 0}, {0, 0}, {100, 100}, {300, 120});
        auto* image = go->AddComponent<UiImage>();
        button = go->AddComponent<Button>();
        button->SetTargetGraphic(image);
        button->OnClick().AddListener([this] { ++clicks; });
        guard = go->AddComponent<AntiDoubleClick>();
        world->GetSystem<UiEventSystem>().SetScreenSize({1080, 1920});
        Step();
    }
    void Tap() {
        auto& ui = world->GetSystem<UiEventSystem>();
        // Given a corner at (100, 100) and a size of 300 by 120, this point is the button's
        // middle: 100 + 150 and 100 + 60.
        ui.PointerDown({250, 160});
        ui.PointerUp({250, 160});
    }
    Button* button = nullptr;
    AntiDoubleClick* guard = nullptr;
    int clicks = 0;
};

TEST_F(AntiDoubleClickTests, TwoTapsWithinTheGuardTimeCountOnce) {
    Tap();
    RunFor(0.3f);
    Tap();
    EXPECT_EQ(clicks, 1);
    // The blocked tap must not restart the guard: 1.1 s have passed since the counted tap, but
    // only 0.8 s since the blocked one.
    RunFor(0.8f); // past the second of guard time
    Tap();
    EXPECT_EQ(clicks, 2);
}

TEST_F(AntiDoubleClickTests, GuardTimeRunsOnGameTime) {
    Tap();
    Time::SetTimeScale(0.5f);
    RunFor(1.2f); // 0.6 s of game time
    Tap();
    EXPECT_EQ(clicks, 1);
    // Adds 0.5 s of game time, 1.1 s in all since the counted tap.
    RunFor(1.f);
    Tap();
    EXPECT_EQ(clicks, 2);
}

} // namespace
