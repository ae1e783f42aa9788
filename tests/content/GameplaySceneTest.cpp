// The gameplay screen, built headless: the camera rig framing every fighter, the match
// controller, the start and home controls, the joystick and the attack button; starting the
// match by its control and by itself (autoplay).

#include "content/AttackButton.h"
#include "content/Content.h"
#include "content/GameplayScene.h"
#include "fighters/Autopilot.h"
#include "fighters/CharacterBase.h"
#include "fighters/CustomCharacter.h"
#include "fighters/JoystickControl.h"
#include "items/OutfitItem.h"
#include "match/Gameplay.h"
#include "platform/camera/CameraConfiner.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/input/Input.h"
#include "platform/ragdoll/Ragdoll.h"
#include "platform/render/Render.h"
#include "platform/store/Store.h"
#include "platform/ui/JoystickWidget.h"
#include "platform/ui/Ui.h"
#include "tests/support/WorldTest.h"

#include <cmath>
#include <cstdlib>

using namespace platform;

namespace {

// Where a world point shows on the rig's view, -1..1 across and up.
Vector2 OnView(const CameraRig& rig, const Vector3& world) {
    const Transform& camera = *rig.GetTransform();
    Vector3 local = glm::inverse(camera.Rotation()) * (world - camera.Position());
    float tanHalf = std::tan(rig.FieldOfView() * 0.5f * Mathf::Deg2Rad);
    return {local.x / (local.z * tanHalf * rig.Aspect()), local.y / (local.z * tanHalf)};
}

class GameplayScreen : public WorldTest {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0); // the music starts with the scenes
        Store::DeleteAll();
        GameplayScene::autoplay = false;
        RegisterTemplates();
        RegisterScenes();
    }
    void TearDown() override {
        GameplayScene::autoplay = false;
        Time::SetTimeScale(1.f);
        Screen::SetSize(540, 960);
        Store::DeleteAll();
    }
    void Load() {
        world->LoadSceneNow("Gameplay", LoadSceneMode::Single);
        Step(1);
        gameplay = Gameplay::Instance();
        screen = FindObjectOfType<GameplayScene>(true);
    }
    Gameplay* gameplay = nullptr;
    GameplayScene* screen = nullptr;
};

TEST_F(GameplayScreen, HoldsTheCameraRigControllerAndControls) {
    Load();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(gameplay->CurrentState(), Gameplay::State::WarmUp);

    // The camera rig follows the controller's group inside its confiner; the camera is the main one.
    auto* rig = FindObjectOfType<CameraRig>();
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(rig->GetGameObject()->CompareTag("MainCamera"));
    EXPECT_NE(rig->GetComponent<Camera>(), nullptr);
    ASSERT_TRUE(gameplay->targetGroup.Get());
    ASSERT_TRUE(gameplay->confiner.Get());
    EXPECT_EQ(rig->Follow(), gameplay->targetGroup.Get());
    EXPECT_EQ(rig->Confiner(), gameplay->confiner.Get());
    EXPECT_GE(rig->Pitch(), 50.f);
    EXPECT_LE(rig->Pitch(), 60.f);

    // Every fighter is framed, its walking body and its ragdoll; the player's body turns its
    // joystick input by the camera.
    ASSERT_GE(gameplay->Characters().size(), 2u);
    EXPECT_EQ(gameplay->targetGroup->Targets().size(), 2 * gameplay->Characters().size());
    for (auto& fighter : gameplay->Characters()) {
        Muscle* hips = fighter->Ragdoll()->GetMuscle(fighter->Ragdoll()->GetMuscleIndex(HumanoidBone::Hips));
        int member = gameplay->targetGroup->FindMember(hips->rigidbody->GetTransform());
        ASSERT_GE(member, 0);
        EXPECT_FLOAT_EQ(gameplay->targetGroup->Targets()[member].weight, GameplayScene::RAGDOLL_CAMERA_WEIGHT);
        EXPECT_GE(gameplay->targetGroup->FindMember(fighter->Character()->GetTransform()), 0);
    }
    ASSERT_NE(gameplay->Player(), nullptr);
    ASSERT_NE(gameplay->Player()->Character(), nullptr);
    EXPECT_EQ(gameplay->Player()->Character()->CameraTransform(), rig->GetTransform());

    // The win effect waits hidden.
    ASSERT_TRUE(gameplay->winFX.Get());
    EXPECT_FALSE(gameplay->winFX->ActiveSelf());
    EXPECT_FALSE(gameplay->winFX->GetComponentsInChildren<ParticleEmitter>(true).empty());

    // The controls: start and home buttons; joystick and attack button wait for the start.
    ASSERT_TRUE(screen->startButton.Get());
    ASSERT_TRUE(screen->homeButton.Get());
    ASSERT_TRUE(screen->matchControls.Get());
    EXPECT_TRUE(screen->startButton->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(screen->matchControls->ActiveSelf());
    auto* joystick = screen->matchControls->GetComponentInChildren<JoystickWidget>(true);
    ASSERT_NE(joystick, nullptr);
    EXPECT_NE(joystick->GetComponent<JoystickControl>(), nullptr);
    EXPECT_TRUE(joystick->handle.Get());
    auto* attack = screen->matchControls->GetComponentInChildren<AttackButton>(true);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->ControlPath(), InputActionSet::ON_SCREEN_ATTACK);
    EXPECT_FALSE(gameplay->Player()->GetComponent<Autopilot>());
}

TEST_F(GameplayScreen, StartControlPlaysAndGivesWayToTheMatchControls) {
    Load();
    ASSERT_NE(screen, nullptr);
    screen->startButton->OnClick().Invoke();
    EXPECT_TRUE(gameplay->IsPlaying());
    EXPECT_FALSE(screen->startButton->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(screen->matchControls->ActiveInHierarchy());
    // The attack button holds the player's "Attack" control while pressed.
    auto* attack = screen->matchControls->GetComponentInChildren<AttackButton>();
    ASSERT_NE(attack, nullptr);
    attack->OnPointerDown({});
    EXPECT_EQ(InputSystem::Current()->State().OnScreenValue(InputActionSet::ON_SCREEN_ATTACK).x, 1.f);
    attack->OnPointerUp({});
    EXPECT_EQ(InputSystem::Current()->State().OnScreenValue(InputActionSet::ON_SCREEN_ATTACK).x, 0.f);
}

TEST_F(GameplayScreen, WithoutTheStartNothingStarts) {
    Load();
    RunFor(3.f);
    EXPECT_EQ(gameplay->CurrentState(), Gameplay::State::WarmUp);
}

TEST_F(GameplayScreen, AutoplayStartsItselfWithTheAutopilotOnThePlayer) {
    GameplayScene::autoplay = true;
    Load();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_NE(gameplay->Player(), nullptr);
    EXPECT_NE(gameplay->Player()->GetComponent<Autopilot>(), nullptr);
    RunFor(0.5f);
    EXPECT_EQ(gameplay->CurrentState(), Gameplay::State::WarmUp);
    RunFor(0.7f);
    EXPECT_NE(gameplay->CurrentState(), Gameplay::State::WarmUp);
    // The fighters stay on the arena and in the camera's group while they brawl.
    RunFor(4.f);
    for (auto& fighter : gameplay->Characters()) {
        ASSERT_TRUE(fighter.Get());
        Vector3 at = fighter->Character()->Position();
        EXPECT_GT(at.y, -1.f) << fighter->GetGameObject()->Name();
    }
    // The camera keeps looking at the brawl.
    auto* rig = FindObjectOfType<CameraRig>();
    ASSERT_NE(rig, nullptr);
    EXPECT_LT(glm::length(rig->TargetLookAtPoint() - gameplay->targetGroup->Center()), 4.f);
    for (auto& fighter : gameplay->Characters()) {
        Vector2 onView = OnView(*rig, fighter->Character()->Position());
        EXPECT_LE(std::fabs(onView.x), 1.f) << fighter->GetGameObject()->Name();
        EXPECT_LE(std::fabs(onView.y), 1.f) << fighter->GetGameObject()->Name();
    }
}

// The camera takes the screen's shape: a tall phone keeps the fighters between the home button
// and the controls along the bottom, a wide screen uses most of the height. The hidden win
// confetti hangs over the point the camera looks at, so a win pops it in view.
TEST_F(GameplayScreen, TheCameraFitsTheScreenShapeAndTheWinConfettiHangsOverTheBrawl) {
    Load();
    ASSERT_NE(gameplay, nullptr);
    auto* rig = FindObjectOfType<CameraRig>();
    ASSERT_NE(rig, nullptr);
    EXPECT_FLOAT_EQ(rig->Aspect(), static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()));
    EXPECT_FLOAT_EQ(rig->Settings().frameBottom, GameplayScene::PortraitFraming().frameBottom);
    EXPECT_GT(rig->Settings().frameTop + rig->Settings().frameBottom, 0.f) << "raised above the controls";
    EXPECT_GE(rig->Settings().skyMargin, 0.f);
    for (auto& fighter : gameplay->Characters()) {
        int member = gameplay->targetGroup->FindMember(fighter->Character()->GetTransform());
        ASSERT_GE(member, 0);
        EXPECT_FLOAT_EQ(gameplay->targetGroup->Targets()[member].radius, GameplayScene::BODY_CAMERA_RADIUS);
    }
    Step(2);
    ASSERT_TRUE(gameplay->winFX.Get());
    Vector3 hang = gameplay->winFX->GetTransform()->Position();
    EXPECT_LT(glm::length(hang - (rig->LookAtPoint() + Vector3(0, GameplayScene::WIN_EFFECT_HEIGHT, 0))), 0.05f);
    Vector2 onView = OnView(*rig, hang);
    EXPECT_LT(std::fabs(onView.x), 0.5f);
    EXPECT_GT(onView.y, 0.2f) << "the confetti starts in the upper part of the view";
    EXPECT_LT(onView.y, 1.f);

    Screen::SetSize(1280, 720);
    Step(1);
    EXPECT_FLOAT_EQ(rig->Aspect(), 1280.f / 720.f);
    EXPECT_FLOAT_EQ(rig->Settings().frameBottom, GameplayScene::LandscapeFraming().frameBottom);
    EXPECT_LT(rig->Settings().frameBottom, GameplayScene::PortraitFraming().frameBottom);
    Screen::SetSize(540, 960);
    Step(1);
    EXPECT_FLOAT_EQ(rig->Settings().frameBottom, GameplayScene::PortraitFraming().frameBottom);
}

} // namespace

namespace {

// Damaged data (here the equipped outfit has no fighter template): no player's fighter, so the
// screen says the arena could not be set up and offers only the way home.
TEST_F(GameplayScreen, AMatchWithoutThePlayersFighterSaysSoInsteadOfOfferingAStart) {
    OutfitItem::Instance()->SetCurrent("outfit-that-is-not-there");
    Load();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(gameplay, nullptr);
    EXPECT_EQ(gameplay->Player(), nullptr);
    ASSERT_TRUE(screen->problemText);
    EXPECT_TRUE(screen->problemText->GetGameObject()->ActiveInHierarchy());
    EXPECT_NE(screen->problemText->GetText().find("could not be set up"), std::string::npos);
    EXPECT_FALSE(screen->startButton->GetGameObject()->ActiveInHierarchy());
    EXPECT_TRUE(screen->homeButton->GetGameObject()->ActiveInHierarchy());
}

} // namespace
