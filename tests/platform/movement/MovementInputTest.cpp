/*
 * Checks how held keys become the movement direction of a walking body. The fixture registers one
 * action set with the world's input system, and a test binds a settled body to that set, writes
 * key states, steps the world and reads the direction back. Key changes reach the body through a
 * step, so a step always lies between writing a key and checking the direction.
 */
#include "MovementTest.h"

#include "platform/input/Input.h"

#include <vector>

using namespace platform;

namespace {

class MovementInputTest : public MovementTest {
protected:
    // The set is kept in the fixture so that BoundBody can hand the body the very set registered
    // here.
    MovementInputTest() {
        input = &world->GetSystem<InputSystem>();
        actions = InputActionSet::CreateGameDefaults();
        input->AddActionSet(actions);
    }
    /// A settled body on a floor, bound to the game's action set with the action enabled.
    CharacterMovement* BoundBody() {
        Floor();
        CharacterMovement* body = Body({0, 0, 0});
        body->SetInputActionSet(actions);
        body->EnableInputAction();
        Settle(body);
        return body;
    }

    // Points into the world and is not owned, so it is usable only while that world lives.
    InputSystem* input = nullptr;
    std::shared_ptr<InputActionSet> actions;
};

} // namespace

TEST_F(MovementInputTest, MoveKeysSetTheMovementDirection) {
    CharacterMovement* body = BoundBody();
    ASSERT_NE(body->MovementInputAction(), nullptr);
    struct Case {
        const char* name;
        std::vector<Key> keys;
        Vector3 direction;
    };
    // Two keys at right angles still give a direction of length 1, so each part is √0.5 ≈ 0.707
    // rather than 1.
    const float d = std::sqrt(0.5f);
    for (const Case& c : std::vector<Case>{{"W", {Key::W}, {0, 0, 1}},
                                           {"D", {Key::D}, {1, 0, 0}},
                                           {"A and S", {Key::A, Key::S}, {-d, 0, -d}},
                                           {"nothing", {}, {0, 0, 0}}}) {
        // Keys stay down until released: without this, W from the first case would still be held
        // against S in the third.
        input->State().ReleaseAllKeys();
        for (Key k : c.keys)
            input->State().SetKey(k, true);
        Steps(1);
        Vector3 got = body->MovementDirection();
        EXPECT_NEAR(got.x, c.direction.x, 1e-5f) << c.name;
        EXPECT_NEAR(got.z, c.direction.z, 1e-5f) << c.name;
        EXPECT_EQ(got.y, 0.f) << c.name;
    }
}

TEST_F(MovementInputTest, HeldKeyWalksTheBody) {
    CharacterMovement* body = BoundBody();
    input->State().SetKey(Key::D, true);
    // 60 steps are 1.2 s, enough to speed up, pass 3 m and end at the top walking speed.
    Steps(60);
    EXPECT_GT(body->Position().x, 3.f);
    EXPECT_NEAR(body->Position().z, 0.f, 1e-4f);
    EXPECT_NEAR(body->Speed(), body->MaxWalkSpeed(), 1e-3f);
}

TEST_F(MovementInputTest, InputTurnsWithTheCameraOrTheReferenceYaw) {
    CharacterMovement* body = BoundBody();
    input->State().SetKey(Key::W, true);
    // a reference yaw of 90° makes "up" on the stick world right
    body->SetCameraRelativeInput(true);
    body->SetInputReferenceYaw(90);
    Steps(1);
    EXPECT_NEAR(Vec::Angle(body->MovementDirection(), Axis::right), 0.f, 1e-3f);
    // a camera wins over the yaw; its pitch does not matter, only its flattened forward
    GameObject* camera = GameObject::Create("Camera");
    camera->GetTransform()->SetEulerAngles({40, 180, 0});
    // The yaw of 90° stays set, so a result of world back rather than world right shows that the
    // camera decides.
    body->SetCameraTransform(camera->GetTransform());
    Steps(1);
    EXPECT_NEAR(Vec::Angle(body->MovementDirection(), -Axis::forward), 0.f, 1e-3f);
    // Flattening a forward pitched by 40° leaves a length of cos 40° ≈ 0.77, so it has to be
    // normalized again.
    EXPECT_NEAR(Vec::Magnitude(body->MovementDirection()), 1.f, 1e-5f);
}

TEST_F(MovementInputTest, WithoutASetTheBodyKeepsTheWrittenDirection) {
    CharacterMovement* body = BoundBody();
    input->State().SetKey(Key::W, true);
    body->SetInputActionSet(nullptr);
    // W is still held; a half-length vector shows that the steps neither overwrite the written
    // value nor normalize it.
    body->SetMovementDirection({-0.5f, 0, 0});
    Steps(5);
    EXPECT_EQ(body->MovementDirection(), Vector3(-0.5f, 0, 0));
    EXPECT_EQ(body->MovementInputAction(), nullptr);
}

TEST_F(MovementInputTest, DisabledBodyIgnoresInputAndASetWithoutMoveIsReported) {
    CharacterMovement* body = BoundBody();
    body->SetMovementMode(MovementMode::None);
    input->State().SetKey(Key::W, true);
    Steps(5);
    EXPECT_EQ(body->MovementDirection(), Vector3(0));
    LogCapture log;
    auto empty = std::make_shared<InputActionSet>("Empty");
    body->SetInputActionSet(empty);
    // The warning comes from binding the set, with no step in between, and exactly once.
    EXPECT_EQ(log.Count(LogLevel::Warning, "MOVEMENT: input action set Empty has no \"Move\" action"), 1);
}
