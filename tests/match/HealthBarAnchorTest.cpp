/*
 * Checks a health bar with two fills that chase the value, a widget pinned on screen above a
 * target, and a guard that kills fighters who drop too low. Bars and anchors run in small worlds
 * set up here, while the guard tests use a whole match because a fall must end it like any other
 * death. Bars and guard work over time, so the tests let time run before reading them; the anchor
 * is read after a step, once it has projected its target through the camera.
 */
#include "match/FallGuard.h"
#include "match/OverheadAnchor.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "tests/match/MatchTestFixture.h"

using namespace platform;

namespace {

class HealthBars : public WorldTest {
protected:
    void SetUp() override {
        GameObject* go = GameObject::Create("Health");
        bar = go->AddComponent<HealthBar>();
        red = go->AddChild("Red")->AddComponent<UiImage>();
        green = go->AddChild("Green")->AddComponent<UiImage>();
        bar->red = red;
        bar->green = green;
        red->SetFillAmount(1.f);
        green->SetFillAmount(1.f);
        Step(1); // starts: one refresh toward the full value
        // Longer than the green and red fills need to settle, so a test starts with no tween left
        // over from the start.
        RunFor(1.5f);
    }
    HealthBar* bar = nullptr;
    UiImage* red = nullptr;
    UiImage* green = nullptr;
};

TEST_F(HealthBars, ValuesAreClampedAndAnEqualValueStartsNoTween) {
    struct Case {
        float set, stored;
    };
    for (const Case& c : {Case{1.5f, 1.f}, Case{-0.2f, 0.f}, Case{0.25f, 0.25f}}) {
        // Going back to 0.5 first makes each case a real change of value.
        bar->SetValue(0.5f);
        bar->SetValue(c.set);
        EXPECT_FLOAT_EQ(bar->Value(), c.stored) << c.set;
    }
    // The last case leaves the value at 0.25. Once its tweens have run out, setting 0.25 again
    // must not start new ones.
    RunFor(1.5f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    bar->SetValue(0.25f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_FLOAT_EQ(green->FillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(red->FillAmount(), 0.25f);
}

TEST_F(HealthBars, GreenFollowsInHalfASecondAndRedTrailsUntilAfterTheLastHit) {
    bar->SetValue(0.8f);
    RunFor(0.5f);
    EXPECT_NEAR(green->FillAmount(), 0.8f, 1e-3f);
    EXPECT_FLOAT_EQ(red->FillAmount(), 1.f);
    bar->SetValue(0.6f); // a second hit within 0.8 s: the red delay starts again
    RunFor(0.75f);       // 1.25 s after the first hit
    EXPECT_NEAR(green->FillAmount(), 0.6f, 1e-3f);
    // Had the delay not started again, red would have begun to move 0.8 s after the first hit,
    // which is 0.45 s ago.
    EXPECT_FLOAT_EQ(red->FillAmount(), 1.f);
    RunFor(0.2f); // 0.95 s after the last hit: red on its way
    EXPECT_LT(red->FillAmount(), 1.f);
    EXPECT_GT(red->FillAmount(), 0.6f);
    // Now 1.2 s after the last hit: the delay of 0.8 s and the movement of the red fill are both
    // over.
    RunFor(0.25f);
    EXPECT_NEAR(red->FillAmount(), 0.6f, 1e-3f);
}

TEST_F(HealthBars, ABarWithoutFillsStillKeepsTheValue) {
    auto* bare = GameObject::Create("Bare")->AddComponent<HealthBar>();
    Step(1);
    bare->SetValue(0.3f);
    EXPECT_FLOAT_EQ(bare->Value(), 0.3f);
    // Both fills are null here, so this passes by not crashing.
    bare->Refresh();
}

// ---- overhead anchor --------------------------------------------------------------------------

class Anchors : public WorldTest {
protected:
    // No camera is made here, since one test needs to begin without any. The others add their own
    // through AddCamera.
    void SetUp() override {
        GameObject* canvasObject = GameObject::Create("Overhead");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>();
        GameObject* widget = canvasObject->AddChild("Tag");
        rect = widget->AddComponent<RectTransform>();
        anchor = widget->AddComponent<OverheadAnchor>();
        head = GameObject::Create("Head")->GetTransform();
        head->SetPosition({0.f, 1.5f, 0.f});
        anchor->target = head;
    }
    Camera* AddCamera(const Vector3& at, const Vector3& lookAt) {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->GetTransform()->SetPosition(at);
        // Turned after it is placed, because the direction towards the point depends on where the
        // camera stands.
        go->GetTransform()->LookAt(lookAt);
        return go->AddComponent<Camera>();
    }
    // The alpha that results from the canvas groups acting on the widget, so it shows what is seen
    // on screen and not just the anchor's own flag.
    float Alpha() const { return CanvasGroup::EffectiveAlpha(rect->GetGameObject()); }
    RectTransform* rect = nullptr;
    OverheadAnchor* anchor = nullptr;
    Transform* head = nullptr;
};

TEST_F(Anchors, WithoutACameraOrATargetTheWidgetHides) {
    Step(3);
    EXPECT_FALSE(anchor->Visible());
    EXPECT_FLOAT_EQ(Alpha(), 0.f);
    AddCamera({0, 2, -6}, {0, 1.5f, 0});
    RunFor(1.f); // the search for a camera is retried
    EXPECT_TRUE(anchor->Visible());
    EXPECT_FLOAT_EQ(Alpha(), 1.f);
    // Losing the target while visible hides the widget at the next step, with the camera still
    // present.
    anchor->target = nullptr;
    Step(1);
    EXPECT_FALSE(anchor->Visible());
}

TEST_F(Anchors, TheWidgetSitsWhereTheCameraSeesThePointAboveTheTarget) {
    Camera* camera = AddCamera({0, 2, -6}, {0, 1.5f, 0});
    struct Case {
        Vector3 head;
    };
    for (const Case& c : {Case{{0.f, 1.5f, 0.f}}, Case{{1.2f, 1.f, 0.5f}}, Case{{-2.f, 0.5f, -1.f}}}) {
        head->SetPosition(c.head);
        Step(1);
        ASSERT_TRUE(anchor->Visible());
        // The expected place is worked out separately from the anchor. Screen y grows upwards
        // while anchor y grows downwards, hence the flip: a point a quarter of the way up the
        // screen gives v = 0.75.
        const Vector3 screen = camera->WorldToScreenPoint(c.head + anchor->worldOffset);
        const float u = screen.x / static_cast<float>(Screen::Width());
        const float v = 1.f - screen.y / static_cast<float>(Screen::Height());
        EXPECT_NEAR(rect->AnchorMin().x, u, 1e-4f);
        EXPECT_NEAR(rect->AnchorMin().y, v, 1e-4f);
        // Equal anchors pin the widget to a single point, so it keeps its size instead of
        // stretching with the canvas.
        EXPECT_EQ(rect->AnchorMin(), rect->AnchorMax());
        // the widget's centre on screen
        const Rect onScreen = rect->ScreenRect();
        const Canvas* canvas = rect->RootCanvas();
        // Compared as fractions of the canvas's own size, so the check does not need the canvas
        // and the screen to have the same pixel size.
        const Vector2 size = canvas->ScreenSize();
        EXPECT_NEAR(onScreen.Center().x / size.x, u, 1e-3f);
        EXPECT_NEAR(onScreen.Center().y / size.y, v, 1e-3f);
    }
    // higher on screen for a higher head
    head->SetPosition({0.f, 1.f, 0.f});
    Step(1);
    const float low = rect->AnchorMin().y;
    head->SetPosition({0.f, 2.f, 0.f});
    Step(1);
    EXPECT_LT(rect->AnchorMin().y, low);
}

TEST_F(Anchors, APointBehindTheCameraHidesTheWidget) {
    AddCamera({0, 2, -6}, {0, 1.5f, 0});
    Step(1);
    EXPECT_TRUE(anchor->Visible());
    // The camera stands at z = -6 and looks towards +z, so this point is 3 behind it. Projection
    // can still give such a point plausible screen coordinates, which is why depth has to be
    // checked as well.
    head->SetPosition({0.f, 1.5f, -9.f});
    Step(1);
    EXPECT_FALSE(anchor->Visible());
    EXPECT_FLOAT_EQ(Alpha(), 0.f);
    head->SetPosition({0.f, 1.5f, 0.f});
    Step(1);
    EXPECT_TRUE(anchor->Visible());
}

// ---- fall guard -------------------------------------------------------------------------------

using FallGuards = MatchTest;

TEST_F(FallGuards, AFighterBelowTheSafeHeightDiesOnceAndEndsTheMatch) {
    Gameplay* match = StartMatch();
    ASSERT_NE(match, nullptr);
    // The guard sits on the level's object and watches the fighters found beneath it.
    auto* guard = match->GetLevel()->GetGameObject()->AddComponent<FallGuard>();
    EXPECT_FLOAT_EQ(guard->KillHeight(), -3.f);
    match->Play();
    CharacterBase* bot = match->Characters()[1].Get();
    // Check looks at once, without waiting for its timer, and returns how many fighters it killed
    // in that call.
    EXPECT_EQ(guard->Check(), 0);

    bot->Character()->GetTransform()->SetPosition({0.f, -2.9f, 0.f}); // not far enough
    EXPECT_EQ(guard->Check(), 0);
    // The inner character is what moves and falls, so its height is compared with -3, not that of
    // the fighter's root.
    bot->Character()->GetTransform()->SetPosition({0.f, -3.2f, 0.f});
    EXPECT_TRUE(guard->HasFallen(*bot));
    EXPECT_EQ(guard->Check(), 1);
    EXPECT_TRUE(bot->Death());
    EXPECT_FLOAT_EQ(bot->Health(), 0.f);
    EXPECT_EQ(match->CurrentState(), Gameplay::State::End);
    EXPECT_TRUE(Gameplay::Win());
    // The bot is still below the limit, but a dead fighter is not counted or killed again.
    EXPECT_EQ(guard->Check(), 0) << "once";
}

TEST_F(FallGuards, ThePlayerFallingAtLowHealthStillDies) {
    Gameplay* match = StartMatch();
    auto* guard = match->GetLevel()->GetGameObject()->AddComponent<FallGuard>();
    match->Play();
    CharacterBase* player = match->Player();
    player->GetHealthBar()->SetValue(0.3f); // below half: the player's damage is halved
    player->Character()->GetTransform()->SetPosition({0.f, -10.f, 0.f});
    // Nothing calls Check here: the guard has to find the player through its own timer, which gets
    // about three looks in this time.
    RunFor(0.3f); // the guard looks every tenth of a second
    EXPECT_TRUE(player->Death());
    EXPECT_FALSE(Gameplay::Win());
    (void)guard;
}

TEST_F(FallGuards, WatchesFightersPlacedDeeperInTheLevelButNotUnderAnInactiveObject) {
    Gameplay* match = StartMatch();
    ASSERT_NE(match, nullptr);
    GameObject* levelObject = match->GetLevel()->GetGameObject();
    auto* guard = levelObject->AddComponent<FallGuard>();
    match->Play();
    // two extra fighters, one under a group of the level, one under a switched-off group
    GameObject* group = levelObject->AddChild("Group")->AddChild("Inner");
    GameObject* off = levelObject->AddChild("Off");
    std::unique_ptr<GameObject> standIn = StandInFighter("Extra");
    CharacterBase* deep = Instantiate(standIn.get(), group->GetTransform())->GetComponent<CharacterBase>();
    CharacterBase* hidden = Instantiate(standIn.get(), off->GetTransform())->GetComponent<CharacterBase>();
    for (CharacterBase* fighter : {deep, hidden}) {
        // These fighters were not spawned by the match, so they are initialised by hand. The guard
        // can find them just by searching the level's tree.
        fighter->Init();
        fighter->Character()->GetTransform()->SetPosition({0.f, -5.f, 0.f});
    }
    // Both have already fallen, so being under an inactive object is what spares the hidden one.
    off->SetActive(false);
    EXPECT_FALSE(deep->Death());
    EXPECT_EQ(guard->Check(), 1) << "the fighter in the group, not the one under the inactive object";
    EXPECT_TRUE(deep->Death());
    EXPECT_FALSE(hidden->Death());
    off->SetActive(true);
    EXPECT_EQ(guard->Check(), 1) << "once active again it is watched too";
    EXPECT_TRUE(hidden->Death());
}

} // namespace
