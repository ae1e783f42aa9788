// Actions in a running world: notification order, per-frame press edges, disabling, several
// sources on one action, and reading actions from components.

#include "InputTest.h"

using namespace platform;

namespace {

using Strings = std::vector<std::string>;

// Runs the Move and Attack actions inside a stepping world and checks what a caller observes: the
// order of notifications, the press and release edges, and the values read. Tests write raw input
// into the InputState returned by State(), and the actions pick it up only when Frame() steps the
// world, so a Frame() stands between a change of input and the checks on it. Disabling works
// differently: it zeroes and cancels at once, inside the call. PhaseLog or small lambdas collect
// the notifications as strings, so one comparison covers both their order and their number.
TEST_F(InputTest, GameSetHasMoveAndAttackOfTheirTypesAndFindMissesQuietly) {
    ASSERT_NE(move, nullptr);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(move->Type(), InputActionType::Value2D);
    EXPECT_EQ(attack->Type(), InputActionType::Button);
    EXPECT_TRUE(move->IsBoundTo(InputActionSet::ON_SCREEN_JOYSTICK));
    EXPECT_TRUE(attack->IsBoundTo(InputActionSet::ON_SCREEN_ATTACK));
    EXPECT_TRUE(attack->IsBoundTo("<Gamepad>/buttonSouth"));
    LogCapture log;
    EXPECT_EQ(actions->Find("Jump"), nullptr);
    EXPECT_EQ(actions->Find("move"), nullptr); // names compare exactly
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(InputTest, AttackStartsAndPerformsOnPressAndCancelsOnRelease) {
    PhaseLog phases;
    // Listen() registers lambdas that hold the address of this PhaseLog, so the log must not be
    // copied or moved once it is listening.
    phases.Listen(*attack);
    State().SetKey(Key::Space, true);
    Frame();
    EXPECT_EQ(phases.calls, (Strings{"Attack:started", "Attack:performed"}));
    EXPECT_EQ(attack->Phase(), InputActionPhase::Performed);
    Frame(3); // held: nothing new
    EXPECT_EQ(phases.calls.size(), 2u);
    State().SetKey(Key::Space, false);
    Frame();
    // The log is not cleared between steps, so this compares the whole history: the release adds
    // exactly one entry and repeats none of the earlier ones.
    EXPECT_EQ(phases.calls, (Strings{"Attack:started", "Attack:performed", "Attack:cancelled"}));
    EXPECT_EQ(attack->Phase(), InputActionPhase::Waiting);
}

TEST_F(InputTest, WasPressedAndWasReleasedHoldForExactlyOneFrame) {
    struct Frames {
        bool pressed, wasPressed, wasReleased;
    };
    std::vector<Frames> seen;
    // press on frame 1, hold through frame 3, release on frame 4, idle on frame 5
    const bool held[] = {true, true, true, false, false};
    // The key is set before the frame runs, so entry i of seen describes the frame in which
    // held[i] took effect.
    for (bool down : held) {
        State().SetKey(Key::J, down);
        Frame();
        seen.push_back({attack->IsPressed(), attack->WasPressedThisFrame(), attack->WasReleasedThisFrame()});
    }
    // The press edge shows only in the first row and the release edge only in the fourth, where
    // the key already reads as up. The failure messages count from 0, so the release row is
    // reported as frame 3.
    const Frames expected[] = {{true, true, false}, {true, false, false}, {true, false, false},
                               {false, false, true}, {false, false, false}};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].pressed, expected[i].pressed) << "frame " << i;
        EXPECT_EQ(seen[i].wasPressed, expected[i].wasPressed) << "frame " << i;
        EXPECT_EQ(seen[i].wasReleased, expected[i].wasReleased) << "frame " << i;
    }
}

TEST_F(InputTest, ComponentsSeeThisFramesActionsInTheirUpdate) {
    struct Reader : Component {
        PLATFORM_COMPONENT(Reader)
        InputAction* action = nullptr;
        std::vector<bool> pressedEdges;
        // Samples the edge at component update time. If the actions were updated after the
        // components, the press would be seen one frame late and the record would end up as false,
        // false, true.
        void Update() override { pressedEdges.push_back(action->WasPressedThisFrame()); }
    };
    auto* reader = GameObject::Create("Reader")->AddComponent<Reader>();
    // Update() uses this pointer without checking it, so it has to be set before the first
    // Frame().
    reader->action = attack;
    Frame(); // the reader starts
    State().SetGamepadButton(GamepadButton::ButtonSouth, true);
    // The first of these two frames carries the edge and the second only the held button. With the
    // starting frame that makes three samples.
    Frame(2);
    EXPECT_EQ(reader->pressedEdges, (std::vector<bool>{false, true, false}));
}

TEST_F(InputTest, EverySourceOfTheGameSetPressesAttack) {
    const char* sources[] = {"space", "J", "gamepad south", "on-screen attack"};
    for (const char* source : sources) {
        std::string s = source;
        if (s == "space") State().SetKey(Key::Space, true);
        if (s == "J") State().SetKey(Key::J, true);
        if (s == "gamepad south") State().SetGamepadButton(GamepadButton::ButtonSouth, true);
        if (s == "on-screen attack") State().SetOnScreenButton(InputActionSet::ON_SCREEN_ATTACK, true);
        Frame();
        EXPECT_TRUE(attack->WasPressedThisFrame()) << source;
        EXPECT_EQ(attack->ReadValue<float>(), 1.f) << source;
        // Clearing the state and running an idle frame lets the action release. Without both,
        // Attack would still be pressed when the next source goes down, and that source would
        // produce no press edge.
        State().Reset();
        Frame();
        EXPECT_FALSE(attack->IsPressed()) << source;
    }
}

TEST_F(InputTest, DisabledActionReadsZeroAndFiresNothingUntilEnabled) {
    PhaseLog phases;
    phases.Listen(*move);
    phases.Listen(*attack);
    actions->Disable();
    EXPECT_FALSE(actions->Enabled());
    State().SetKey(Key::W, true);
    State().SetKey(Key::Space, true);
    // Both keys stay down across two updates, so the empty log shows that a disabled action
    // ignores input that is really there, not just that no input came.
    Frame(2);
    EXPECT_TRUE(phases.calls.empty());
    EXPECT_EQ(move->ReadVector2(), Vector2(0.f));
    EXPECT_EQ(move->Phase(), InputActionPhase::Disabled);
    EXPECT_FALSE(attack->IsPressed());
    EXPECT_FALSE(attack->WasPressedThisFrame());
    EXPECT_FALSE(attack->ReadValue<bool>());

    // keys still held when enabled start the actions on the next update
    actions->Enable();
    // Enable() itself notifies nobody; the notifications wait for the update that first reads the
    // keys.
    EXPECT_TRUE(phases.calls.empty());
    Frame();
    // Each action sends both of its notifications before the next one begins, so the pairs do not
    // interleave.
    EXPECT_EQ(phases.calls, (Strings{"Move:started", "Move:performed", "Attack:started", "Attack:performed"}));
    EXPECT_EQ(move->ReadVector2(), Vector2(0, 1));
    // The press edge counts from the first enabled update, although the key itself went down
    // earlier, while the action was off.
    EXPECT_TRUE(attack->WasPressedThisFrame());
}

TEST_F(InputTest, DisablingAPressedActionCancelsItOnceAndZeroesIt) {
    PhaseLog phases;
    phases.Listen(*move);
    State().SetKey(Key::D, true);
    Frame();
    move->Disable();
    // No frame has run since Disable(), so the cancelled entry was sent from inside that call.
    EXPECT_EQ(phases.calls, (Strings{"Move:started", "Move:performed", "Move:cancelled"}));
    EXPECT_EQ(move->ReadVector2(), Vector2(0.f));
    move->Disable(); // already off: nothing more
    // D is still held here. A count that stays at 3 shows the disabled action neither restarts nor
    // cancels a second time.
    Frame(2);
    EXPECT_EQ(phases.calls.size(), 3u);
}

TEST_F(InputTest, MovePerformsAgainWhenItsVectorChangesAndCancelsAtZero) {
    std::vector<Vector2> performed;
    move->AddPerformed([&](const InputActionContext& c) { performed.push_back(c.ReadValue<Vector2>()); });
    // Starts at a value the action would not deliver, so the zero expected below proves that the
    // cancelled listener ran.
    Vector2 cancelledValue{9.f};
    move->AddCancelled([&](const InputActionContext& c) { cancelledValue = c.ReadValue<Vector2>(); });
    State().SetGamepadStick(GamepadStick::Left, {0, 1});
    Frame();
    Frame(); // unchanged: no new performed
    // The new vector has the same length as the old one, 1, so performed must depend on the vector
    // itself and not on its magnitude.
    State().SetGamepadStick(GamepadStick::Left, {-1, 0});
    Frame();
    State().SetGamepadStick(GamepadStick::Left, {0.05f, 0}); // inside the dead zone
    Frame();
    // Four frames give two entries: the first press and the change of direction. The unchanged
    // frame adds nothing, and the last one cancels instead of performing.
    EXPECT_EQ(performed, (std::vector<Vector2>{{0, 1}, {-1, 0}}));
    EXPECT_EQ(cancelledValue, Vector2(0.f));
    EXPECT_FALSE(move->IsPressed());
}

// One row of input for all three sources of Move. The stick value goes into the state raw and the
// dead zone acts when the binding is read: with the default band, 0.525 becomes (0.525 - 0.125) /
// 0.8 = 0.5.
struct SourceCase {
    const char* name;
    bool keyD;          // keyboard: (1, 0)
    Vector2 stick;      // gamepad left stick (after its dead zone)
    Vector2 onScreen;   // the on-screen joystick
    Vector2 expected;
};

// A later binding wins only when its vector is strictly longer. A half stick of length 0.5 loses
// to a key of length 1, a full stick only equals the key and loses too, and 0.8 on screen beats a
// stick of 0.5. The on-screen value (0.3, -0.4) comes through unchanged; the stick's default dead
// zone would have cut its length from 0.5 to about 0.469.
TEST_F(InputTest, SeveralSourcesGiveTheLargestMagnitudeAndTheEarlierBindingWinsTies) {
    // bindings of Move in order: keyboard composite, gamepad stick, on-screen joystick
    const SourceCase cases[] = {
        {"keys beat a half stick", true, {0, -0.525f}, {0, 0}, {1, 0}},
        {"full stick ties keys: keys first", true, {0, -1}, {0, 0}, {1, 0}},
        {"on-screen beats a small stick", false, {0.525f, 0}, {0, 0.8f}, {0, 0.8f}},
        {"stick beats a small on-screen", false, {-1, 0}, {0, 0.3f}, {-1, 0}},
        {"on-screen alone", false, {0, 0}, {0.3f, -0.4f}, {0.3f, -0.4f}},
        {"drift and nothing else", false, {0.08f, 0.08f}, {0, 0}, {0, 0}},
    };
    for (const SourceCase& c : cases) {
        State().Reset();
        State().SetKey(Key::D, c.keyD);
        State().SetGamepadStick(GamepadStick::Left, c.stick);
        State().SetOnScreenValue(InputActionSet::ON_SCREEN_JOYSTICK, c.onScreen);
        Frame();
        Vector2 value = move->ReadVector2();
        EXPECT_NEAR(value.x, c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(value.y, c.expected.y, 1e-5f) << c.name;
    }
}

TEST_F(InputTest, ListenersRunInSubscriptionOrderAndMayRemoveThemselves) {
    Strings calls;
    int first = 0;
    // The lambda captures first by reference because the id exists only after AddStarted()
    // returns. A copy would hold 0 and remove nothing.
    first = attack->AddStarted([&](const InputActionContext&) {
        calls.push_back("first");
        attack->RemoveListener(first);
    });
    attack->AddStarted([&](const InputActionContext&) { calls.push_back("second"); });
    EXPECT_EQ(attack->ListenerCount(), 2);
    for (int press = 0; press < 2; ++press) {
        State().SetKey(Key::Space, true);
        Frame();
        State().SetKey(Key::Space, false);
        Frame();
    }
    // On the first press the first listener removes itself in the middle of the round, and the
    // second must still be called. On the second press only the second is left.
    EXPECT_EQ(calls, (Strings{"first", "second", "second"}));
    // Removing an id that is already gone, or one that was not handed out, reports false and does
    // nothing else.
    EXPECT_FALSE(attack->RemoveListener(first));
    EXPECT_FALSE(attack->RemoveListener(12345));
}

TEST_F(InputTest, ListenerDisablingTheActionOnStartSkipsPerformed) {
    PhaseLog phases;
    // This listener is subscribed before the log, so it disables the action before the log has
    // heard anything. The log still gets started ahead of cancelled, which means a cancel raised
    // inside a notification waits until the current round has finished.
    attack->AddStarted([&](const InputActionContext&) { attack->Disable(); });
    phases.Listen(*attack);
    State().SetKey(Key::Space, true);
    Frame();
    EXPECT_EQ(phases.calls, (Strings{"Attack:started", "Attack:cancelled"}));
    EXPECT_FALSE(attack->Enabled());
    EXPECT_FALSE(attack->IsPressed());
}

TEST_F(InputTest, ButtonPressPointDecidesWhenATriggerPresses) {
    InputAction& fire = actions->AddAction("Fire", InputActionType::Button);
    fire.AddBinding("<Gamepad>/rightTrigger");
    // The fixture enabled the set before this action was added, so the test enables the action
    // itself.
    fire.Enable();
    // The pulls put the default press point above 0.45 and no higher than 0.5, with the point
    // itself counting as pressed. Falling from 0.5 to 0.45 releases at once, so there is no extra
    // margin for letting go.
    const float pulls[] = {0.3f, 0.5f, 0.45f};
    const bool pressed[] = {false, true, false};
    for (size_t i = 0; i < 3; ++i) {
        State().SetGamepadTrigger(GamepadTrigger::Right, pulls[i]);
        Frame();
        EXPECT_EQ(fire.IsPressed(), pressed[i]) << pulls[i];
        // The value is the trigger's pull whether or not it reaches the press point; the point
        // decides only the pressed state.
        EXPECT_FLOAT_EQ(fire.ReadValue<float>(), pulls[i]);
    }
    // The trigger still rests at 0.45 from the last pass, so lowering the point to 0.2 is enough
    // to press on the next update.
    fire.SetPressPoint(0.2f);
    Frame();
    EXPECT_TRUE(fire.IsPressed());

    LogCapture log;
    // Both values are refused and the point stays at 0.2. Since reaching the point counts as
    // pressed, a point of 0 would make a resting trigger read as pressed.
    fire.SetPressPoint(0.f);
    fire.SetPressPoint(1.5f);
    EXPECT_EQ(fire.PressPoint(), 0.2f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "is outside (0, 1]"), 2);
}

TEST_F(InputTest, DuplicateActionNamesReturnTheExistingActionWithAWarning) {
    LogCapture log;
    // The requested type is ignored when the name is taken, so a caller cannot assume that the
    // returned action has the type it asked for.
    InputAction& again = actions->AddAction("Move", InputActionType::Button);
    EXPECT_EQ(&again, move);
    EXPECT_EQ(again.Type(), InputActionType::Value2D);
    EXPECT_EQ(actions->Actions().size(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "already has an action \"Move\""), 1);
}

TEST_F(InputTest, SetsUpdateInTheOrderAddedAndEndWithTheirOwner) {
    auto second = InputActionSet::CreateGameDefaults();
    input->AddActionSet(second);
    input->AddActionSet(second); // twice: once
    EXPECT_EQ(input->ActionSetCount(), 2);
    second->Enable();
    Strings calls;
    attack->AddStarted([&](const InputActionContext&) { calls.push_back("first set"); });
    second->Find("Attack")->AddStarted([&](const InputActionContext&) { calls.push_back("second set"); });
    State().SetKey(Key::Space, true);
    Frame();
    // Both sets react to the same key, so one set reading a press does not use it up for the next.
    EXPECT_EQ(calls, (Strings{"first set", "second set"}));

    // This drops the test's only reference to the set. The input system does not keep it alive,
    // and after the next frame it no longer counts it.
    second.reset();
    Frame();
    EXPECT_EQ(input->ActionSetCount(), 1);
    // Removing a set only unregisters it; the fixture's shared pointer still owns it, so the
    // second call can pass the same address and gets false.
    EXPECT_TRUE(input->RemoveActionSet(actions.get()));
    EXPECT_FALSE(input->RemoveActionSet(actions.get()));
    EXPECT_EQ(input->ActionSetCount(), 0);
}

TEST_F(InputTest, ClearedBindingsReadZeroFromTheNextUpdate) {
    State().SetKey(Key::W, true);
    Frame();
    EXPECT_EQ(move->ReadVector2(), Vector2(0, 1));
    move->ClearBindings();
    Frame();
    EXPECT_EQ(move->ReadVector2(), Vector2(0.f));
    // W is still held, yet losing the bindings looks to readers like an ordinary release, edge
    // included.
    EXPECT_TRUE(move->WasReleasedThisFrame());
}

} // namespace
