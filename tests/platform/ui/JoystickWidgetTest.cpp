// The on-screen joystick widget: a drag from its centre moves the handle and drives the "Move"
// action through its control path; letting go centres both.

#include "platform/input/Input.h"
#include "platform/ui/JoystickWidget.h"
#include "tests/platform/ui/UiTestWorld.h"

using namespace platform;

namespace {

class JoystickWidgetTests : public UiTestWorld {
protected:
    void SetUp() override {
        input = &world->GetSystem<InputSystem>();
        actions = InputActionSet::CreateGameDefaults();
        input->AddActionSet(actions);
        actions->Enable();
        Canvas* canvas = MakeCanvas({1080, 1920});
        Events().SetScreenSize({1080, 1920});
        // A 400-unit background whose centre is at (300, 1600).
        RectTransform* back = AddBox(canvas->GetGameObject(), "Joystick", {0, 0}, {0.5f, 0.5f}, {300, 1600}, {400, 400});
        back->GetGameObject()->AddComponent<UiImage>();
        RectTransform* knob = AddBox(back->GetGameObject(), "Handle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {160, 160});
        knob->GetGameObject()->AddComponent<UiImage>()->SetRaycastTarget(false);
        joystick = back->GetGameObject()->AddComponent<JoystickWidget>();
        joystick->handle = knob;
        handle = knob;
        Step();
    }
    InputSystem* input = nullptr;
    std::shared_ptr<InputActionSet> actions;
    JoystickWidget* joystick = nullptr;
    RectTransform* handle = nullptr;
};

TEST_F(JoystickWidgetTests, DragDrivesMoveAndTheHandleFollows) {
    Events().PointerDown({300, 1600});
    Events().PointerMove({400, 1600});
    Events().PointerMove({500, 1600}); // full range to the right
    Step();
    EXPECT_NEAR(joystick->Direction().x, 1.f, 1e-4f);
    EXPECT_NEAR(joystick->Direction().y, 0.f, 1e-4f);
    Step(); // the action reads the control path at the start of the frame
    EXPECT_NEAR(actions->Find("Move")->ReadVector2().x, 1.f, 1e-4f);
    EXPECT_NEAR(handle->AnchoredPosition().x, 200.f, 1e-3f);

    // Up on screen is +y for the direction.
    Events().PointerMove({300, 1450});
    Step();
    EXPECT_NEAR(joystick->Direction().y, 0.75f, 1e-4f);

    Events().PointerUp({300, 1450});
    Step(2);
    EXPECT_EQ(joystick->Direction(), Vector2(0, 0));
    EXPECT_EQ(actions->Find("Move")->ReadVector2(), Vector2(0, 0));
    EXPECT_NEAR(handle->AnchoredPosition().x, 0.f, 1e-3f);
}

TEST_F(JoystickWidgetTests, SmallMovesStayInTheDeadZoneAndRangeIsClamped) {
    Events().PointerDown({300, 1600});
    Events().PointerMove({310, 1600});
    Step();
    EXPECT_EQ(joystick->Direction(), Vector2(0, 0));
    Events().PointerMove({900, 1600}); // far outside: clamped to the range
    Step();
    EXPECT_NEAR(glm::length(joystick->Direction()), 1.f, 1e-4f);
    EXPECT_NEAR(handle->AnchoredPosition().x, 200.f, 1e-3f);
}

} // namespace
