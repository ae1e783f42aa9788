/*
 * Checks where fighters aim and walk: the choice of a focus target, the steering of
 * computer-driven fighters, pushes, and the player's path from stick to body. The stick tests
 * write a value or a pointer drag into the input system, step the world so that the actions read
 * it, and then look at the body's movement direction. Aiming and steering begin with OnStartGame,
 * which comes after Init. Fighters marked isDummy aim but do not steer, which keeps distances
 * fixed where a test depends on them.
 */
#include "fighters/JoystickControl.h"
#include "platform/input/Input.h"
#include "platform/ui/JoystickWidget.h"
#include "platform/ui/Ui.h"
#include "tests/fighters/FighterWorld.h"

#include <cmath>

using namespace platform;
using namespace fighter_world;

namespace {

class FighterMovement : public FighterWorld {
protected:
    static float Horizontal(const Vector3& a, const Vector3& b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); }
};

// ---- auto-aim ----

TEST_F(FighterMovement, AutoAimTakesOpponentsWithinAimRangeOnly) {
    struct Case {
        float distance;
        bool aimed;
    };
    // The range includes its limit: 4.0 is still aimed at, 4.1 is not.
    for (const Case& c : {Case{3.9f, true}, Case{4.0f, true}, Case{4.1f, false}}) {
        SCOPED_TRACE(c.distance);
        fighters.clear();
        GameObject* arena = GameObject::Create("Arena");
        level = arena;
        float z = static_cast<float>(fighters.size());
        TestFighter a = Add("A", {0, 0, z});
        TestFighter b = Add("B", {c.distance, 0, z});
        level = nullptr;
        for (TestFighter& f : fighters) f.fighter->isDummy = true;
        InitAll();
        a.fighter->OnStartGame();
        Step(1, DT);
        EXPECT_EQ(a.fighter->FocusTarget(), c.aimed ? b.body : nullptr);
        EXPECT_EQ(a.body->target.Get(), c.aimed ? b.body->GetTransform() : nullptr);
        // Clearing the list does not remove the fighters from the world, so each round's arena is
        // switched off before the next one is built on the same spot.
        arena->SetActive(false);
    }
}

TEST_F(FighterMovement, TheNearestOpponentWinsAndTiesGoToTheEarlierOne) {
    TestFighter a = Add("A", {0, 0, 0});
    TestFighter b = Add("B", {2, 0, 0});
    TestFighter c = Add("C", {-2, 0, 0});
    for (TestFighter& f : fighters) f.fighter->isDummy = true;
    InitAll();
    a.fighter->OnStartGame();
    Step(1, DT);
    // B and C are both 2 away, and B was added first, so it wins the tie.
    EXPECT_EQ(a.fighter->FocusTarget(), b.body);
    EXPECT_NEAR(a.fighter->MinRange(), 2.f, 1e-3f);
    // At 1.5 C is now strictly nearer than B, so the focus has to move even though a target was
    // already set.
    c.body->SetPosition({-1.5f, 0, 0});
    Step(2, DT);
    EXPECT_EQ(a.fighter->FocusTarget(), c.body);
    EXPECT_NEAR(a.fighter->MinRange(), 1.5f, 2e-2f);
}

TEST_F(FighterMovement, ADownedOpponentCanStillBeTheFocus) {
    TestFighter a = Add("A", {0, 0, 0});
    TestFighter b = Add("B", {2, 0, 0});
    for (TestFighter& f : fighters) f.fighter->isDummy = true;
    InitAll();
    a.fighter->OnStartGame();
    b.puppet->Kill();
    Step(1, DT);
    EXPECT_EQ(a.fighter->FocusTarget(), b.body);
}

// ---- the AI's steering ----


TEST_F(FighterMovement, AnAiAloneWandersAroundTheArenaCentre) {
    TestFighter f = Add("Bot", {0.5f, 0, 0.5f});
    f.fighter->Init();
    f.fighter->OnStartGame();
    int picks = 0;
    float last = f.fighter->RandomDestinationTime();
    for (int i = 0; i < static_cast<int>(5.f / DT); ++i) {
        Step(1, DT);
        float now = f.fighter->RandomDestinationTime();
        // The timer climbs until a new destination is chosen and then starts over, so a drop in
        // its value marks a pick. Four or five picks in 5 s mean about one a second.
        if (now < last) {
            ++picks;
            Vector3 destination = f.steer->Destination();
            // The destination lies 2 from the arena's centre, not from the fighter, which starts
            // off-centre so that the two can be told apart.
            EXPECT_NEAR(glm::length(Vector2(destination.x, destination.z)), 2.f, 1e-3f);
            EXPECT_LE(std::fabs(f.fighter->RandomAngle()), 30.f);
            Vector3 dir = Vec::Normalized(f.fighter->RandomDirection()) * 2.f;
            EXPECT_NEAR(glm::length(destination - dir), 0.f, 1e-3f);
        }
        last = now;
    }
    EXPECT_GE(picks, 4);
    EXPECT_LE(picks, 5);
    // it walks at 60 to 100 % of its walking speed
    float speed = glm::length(f.body->MovementDirection());
    EXPECT_GE(speed, 0.6f - 1e-4f);
    EXPECT_LE(speed, 1.f + 1e-4f);
}

TEST_F(FighterMovement, AnAiClosesInOnItsFocusTarget) {
    TestFighter a = Add("Bot", {0, 0, 0});
    // Just inside the aim range of 4, so the fighter has a target but is still a long way from
    // reaching it.
    TestFighter b = Add("Target", {3.9f, 0, 0});
    b.fighter->isDummy = true;
    InitAll();
    a.fighter->OnStartGame(); // the target stays idle (no attacks, no steering)
    float last = a.fighter->RandomDestinationTime();
    bool picked = false;
    for (int i = 0; i < static_cast<int>(2.f / DT) && !picked; ++i) {
        Step(1, DT);
        float now = a.fighter->RandomDestinationTime();
        if (now < last) {
            picked = true;
            ASSERT_EQ(a.fighter->FocusTarget(), b.body);
            Vector3 destination = a.steer->Destination();
            // The chosen point is within 80 % of the attack range around the target, so arriving
            // there puts it in reach. A range of 1.1 would allow 0.88.
            EXPECT_LE(Horizontal(destination, b.body->Position()), 0.8f * a.fighter->AttackRange() + 1e-4f);
            EXPECT_FLOAT_EQ(destination.y, a.body->Position().y);
        }
        last = now;
    }
    EXPECT_TRUE(picked);
}

TEST_F(FighterMovement, DummiesAndThePlayerAimButNeverSteer) {
    TestFighter player = Add("Player", {0, 0, 0}, true);
    TestFighter dummy = Add("Dummy", {2, 0, 0});
    TestFighter other = Add("Other", {0, 0, 2});
    dummy.fighter->isDummy = true;
    other.fighter->isDummy = true;
    InitAll();
    player.fighter->OnStartGame();
    dummy.fighter->OnStartGame();
    RunFor(1.5f, DT);
    // Both others are 2 from the player, and the dummy was added first. From the dummy, the player
    // at 2 is nearer than the third fighter at about 2.8.
    EXPECT_EQ(player.fighter->FocusTarget(), dummy.body);
    EXPECT_EQ(dummy.fighter->FocusTarget(), player.body);
    // A destination timer still at 0 shows that the steering did not run at all for either of
    // them.
    EXPECT_FLOAT_EQ(dummy.fighter->RandomDestinationTime(), 0.f);
    EXPECT_FLOAT_EQ(player.fighter->RandomDestinationTime(), 0.f);
    EXPECT_EQ(dummy.body->MovementDirection(), Vector3(0.f));
}

TEST_F(FighterMovement, WhilePushedTheAiWritesNothingAndThenStopsSprinting) {
    TestFighter f = Add("Bot", {0, 0, 0});
    f.fighter->Init();
    f.fighter->OnStartGame();
    Step(5, DT);
    float clockBefore = f.fighter->RandomDestinationTime();
    f.body->SetMaxSprintSpeed(1.f); // a gentle shove: the puppet keeps its feet
    Vector3 shove(0.f, 0.f, -1.f);
    f.body->Push(shove, 0.3f);
    Step(10, DT); // 0.2 s into the push
    EXPECT_TRUE(f.body->Pushing());
    EXPECT_TRUE(f.body->IsSprinting());
    // The timer stands still during the push, which shows that the steering is skipped and not
    // merely overruled.
    EXPECT_FLOAT_EQ(f.fighter->RandomDestinationTime(), clockBefore);
    EXPECT_EQ(f.body->MovementDirection(), shove);
    // 0.4 s after the push began, its 0.3 s are over: sprinting has ended and the timer runs
    // again.
    Step(10, DT);
    ASSERT_TRUE(f.fighter->Standing());
    EXPECT_FALSE(f.body->Pushing());
    EXPECT_FALSE(f.body->IsSprinting());
    EXPECT_GT(f.fighter->RandomDestinationTime(), clockBefore);
}

TEST_F(FighterMovement, ABodyStandingStillIsSetWalkingForward) {
    Parts parts;
    parts.steering = false;
    // Turned by 90 degrees, so that the body's forward differs from the world's and a fixed
    // direction would fail.
    TestFighter f = Add("Bot", {0, 0, 0}, false, 90, parts);
    f.fighter->Init();
    f.fighter->OnStartGame();
    // A length of about 0.014 is small enough to count as standing still.
    f.body->SetMovementDirection({0.01f, 0, 0.01f});
    f.fighter->UpdateAIMove();
    EXPECT_NEAR(glm::length(f.body->MovementDirection() - f.body->Forward()), 0.f, 1e-5f);
}

TEST_F(FighterMovement, DirectionIsPositiveToTheRightAndOneStraightBack) {
    struct Case {
        const char* name;
        Vector3 move;
        float low, high;
    };
    const Case cases[] = {
        {"right", {1, 0, 0}, 0.3f, 0.5f},
        {"left", {-1, 0, 0}, -0.5f, -0.3f},
        {"straight back", {0, 0, -1}, 0.9f, 1.0001f}, // either sign: |value| near 1
        {"ahead", {0, 0, 1}, -0.0001f, 0.0001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fighters.clear();
        TestFighter f = Add(c.name, {0, 0, 0}, false, 0, {}, /*underLevel=*/false);
        f.fighter->isDummy = true;
        f.fighter->Init();
        f.fighter->OnStartGame();
        // Otherwise the body could turn towards its movement, and the angle between the two, which
        // the animator value reflects, would shrink during the 30 steps.
        f.body->SetRotationMode(RotationMode::None);
        f.body->SetMovementDirection(c.move);
        Step(30, DT);
        float value = f.animator->GetFloat("Direction");
        // Straight back is half a turn either way, so the sign may fall on either side.
        if (c.move.z < 0) value = std::fabs(value);
        EXPECT_GE(value, c.low);
        EXPECT_LE(value, c.high);
        f.root->SetActive(false);
    }
}

// ---- the walking body ----

TEST_F(FighterMovement, APushOfZeroDoesNothingAndANewPushRestarts) {
    TestFighter f = Add("Bot", {0, 0, 0});
    f.fighter->Init();
    // Real time moves off 0 first, so an accepted push would be stamped with about 1. A push time
    // of 0 then proves that the empty push was ignored.
    clock->Advance(1.0);
    Step(1, DT);
    f.body->Push({1, 0, 0}, 0.f);
    EXPECT_FALSE(f.body->Pushing());
    EXPECT_FALSE(f.body->IsSprinting());
    EXPECT_FLOAT_EQ(f.body->PushTime(), 0.f);

    f.body->Push({1, 0, 0}, 1.f);
    float first = f.body->PushTime();
    clock->Advance(0.5);
    Step(1, DT);
    f.body->Push({0, 0, 1}, 1.f);
    EXPECT_GT(f.body->PushTime(), first);
    EXPECT_EQ(f.body->PushDirection(), Vector3(0, 0, 1));
    // Counted from the first push, the second starts at about 0.5 s and this check falls at about
    // 1.2 s, after the first would have ended. The next check, at about 1.6 s, is past the second
    // one's end at 1.5 s.
    clock->Advance(0.7);
    Step(1, DT);
    EXPECT_TRUE(f.body->Pushing()); // the first push would have ended by now
    clock->Advance(0.4);
    Step(1, DT);
    EXPECT_FALSE(f.body->Pushing());
}

class PlayerInput : public FighterMovement {
protected:
    void SetUp() override {
        input = &world->GetSystem<InputSystem>();
        player = Add("Player", {0, 0, 0}, true);
        // Init comes before the body's action set is handed to the input system, and the match
        // start follows.
        player.fighter->Init();
        input->AddActionSet(player.body->GetInputActionSet());
        player.fighter->OnStartGame();
        cameraObject = GameObject::Create("Camera");
        cameraObject->GetTransform()->SetPosition({0, 8, -8});
        player.body->SetCameraTransform(cameraObject->GetTransform());
    }
    // Writes the on-screen joystick value straight into the input state, with no widget involved.
    void Stick(Vector2 v) { input->State().SetOnScreenValue("<OnScreen>/joystick", v); }
    InputSystem* input = nullptr;
    TestFighter player;
    GameObject* cameraObject = nullptr;
};

TEST_F(PlayerInput, StickUpMovesAlongTheCamerasFlattenedForward) {
    struct Case {
        float cameraYaw;
        Vector3 expected;
    };
    for (const Case& c : {Case{0.f, {0, 0, 1}}, Case{90.f, {1, 0, 0}}, Case{-90.f, {-1, 0, 0}}}) {
        SCOPED_TRACE(c.cameraYaw);
        // The 40 degree tilt has to be flattened and the result brought back to full length.
        // Merely dropping the height would leave about 0.77 instead of 1.
        cameraObject->GetTransform()->SetRotation(Quat::Euler(40.f, c.cameraYaw, 0.f)); // looking down
        Stick({0, 1});
        Step(2, DT);
        EXPECT_NEAR(glm::length(player.body->MovementDirection() - c.expected), 0.f, 1e-4f);
    }
}

TEST_F(PlayerInput, APushOverridesTheStickUntilItEnds) {
    Stick({1, 0});
    Step(2, DT);
    EXPECT_NEAR(player.body->MovementDirection().x, 1.f, 1e-4f);
    player.body->Push({0, 0, -1}, 0.2f);
    // 0.1 s into a push of 0.2 s, with the stick still held to the right.
    Step(5, DT);
    EXPECT_EQ(player.body->MovementDirection(), Vector3(0, 0, -1));
    Step(6, DT); // 0.22 s: over
    EXPECT_NEAR(player.body->MovementDirection().x, 1.f, 1e-4f);
    EXPECT_TRUE(player.body->IsSprinting()); // nothing ends the player's sprint
}

TEST_F(PlayerInput, WithAnOpponentInAimRangeTheBodyKeepsFacingItWhileWalkingAway) {
    TestFighter mark = Add("Mark", {8, 0, 0});
    mark.fighter->isDummy = true;
    mark.fighter->Init();
    // The player was started in SetUp, before this opponent existed, so the list is filled by
    // hand. At 8 away the opponent is outside the aim range.
    player.fighter->otherList = {mark.body};
    cameraObject->GetTransform()->SetRotation(Quat::Euler(40.f, 0.f, 0.f));
    Stick({0, -1}); // walk toward -Z
    RunFor(1.f, DT);
    EXPECT_EQ(player.fighter->FocusTarget(), nullptr);
    EXPECT_LT(player.body->Forward().z, -0.95f); // no target: faces its movement
    // Placed at the side and within range, so facing the opponent and facing the movement are now
    // a quarter turn apart.
    mark.body->SetPosition(player.body->Position() + Vector3(2.5f, 0, 0));
    RunFor(0.5f, DT);
    EXPECT_EQ(player.fighter->FocusTarget(), mark.body);
    // Measured from the current positions, because the player kept walking during the half second,
    // and flattened because the body turns only about the upright axis.
    Vector3 toMark = Vec::Normalized(Vec::ProjectOnPlane(mark.body->Position() - player.body->Position(), Axis::up));
    EXPECT_GT(glm::dot(player.body->Forward(), toMark), 0.98f);
    EXPECT_LT(player.body->MovementDirection().z, -0.99f);
}

// ---- the joystick bridge ----

class Joystick : public FighterMovement {
protected:
    void SetUp() override {
        input = &world->GetSystem<InputSystem>();
        actions = InputActionSet::CreateGameDefaults();
        input->AddActionSet(actions);
        actions->Enable();
        GameObject* canvasObject = GameObject::Create("Canvas");
        auto* canvas = canvasObject->AddComponent<Canvas>();
        canvas->SetScreenSize({1080, 1920});
        events = &world->GetSystem<UiEventSystem>();
        events->SetScreenSize({1080, 1920});
        GameObject* back = canvasObject->AddChild("Joystick");
        // The widget is 400 wide and the presses below start at (300, 1600), so a drag of 200 is
        // half its width and gives full deflection.
        back->AddComponent<RectTransform>()->Set({0, 0}, {0.5f, 0.5f}, {300, 1600}, {400, 400});
        back->AddComponent<UiImage>();
        widget = back->AddComponent<JoystickWidget>(); // before the bridge, as a scene would add them
        control = back->AddComponent<JoystickControl>();
        Step(1, DT);
    }
    Vector2 Move() const { return actions->Find("Move")->ReadVector2(); }
    InputSystem* input = nullptr;
    std::shared_ptr<InputActionSet> actions;
    UiEventSystem* events = nullptr;
    JoystickWidget* widget = nullptr;
    JoystickControl* control = nullptr;
};

TEST_F(Joystick, DragDrivesMoveThroughTheBridgeAndReleaseReadsZero) {
    EXPECT_EQ(control->Joystick(), widget);
    EXPECT_EQ(widget->controlPath, ""); // one writer only
    events->PointerDown({300, 1600});
    Step(1, DT);
    EXPECT_EQ(control->SentValue(), Vector2(0.f)); // a press sends nothing
    events->PointerMove({400, 1600});
    events->PointerMove({500, 1600});
    Step(2, DT);
    EXPECT_NEAR(control->SentValue().x, 1.f, 1e-4f);
    EXPECT_NEAR(Move().x, 1.f, 1e-4f);
    events->PointerUp({500, 1600});
    // The bridge sends zero within the release itself, before a step. The action follows once the
    // input system has been stepped.
    EXPECT_EQ(control->SentValue(), Vector2(0.f));
    Step(2, DT);
    EXPECT_EQ(Move(), Vector2(0.f));
    EXPECT_EQ(widget->Direction(), Vector2(0.f));
}

TEST_F(Joystick, ReleasedStickStopsThePlayersBody) {
    TestFighter player = Add("Player", {0, 0, 0}, true);
    player.fighter->Init();
    // The body reads its own action set, separate from the fixture's, so it has to be registered
    // as well.
    input->AddActionSet(player.body->GetInputActionSet());
    player.fighter->OnStartGame();
    events->PointerDown({300, 1600});
    events->PointerMove({300, 1400}); // full up
    Step(2, DT);
    // Screen height counts downwards, so the drag from 1600 to 1400 is up. No camera is given to
    // the body in this test, and stick up comes out as +Z.
    EXPECT_NEAR(player.body->MovementDirection().z, 1.f, 1e-4f);
    events->PointerUp({300, 1400});
    Step(2, DT);
    EXPECT_EQ(player.body->MovementDirection(), Vector3(0.f));
}

} // namespace
