// The sandbox scene: four dressed ragdoll fighters on a floor; two walk; the demo knocks them
// all down and they get up again; a click on a fighter punches it.

#include "content/Content.h"
#include "fighters/DemoWalker.h"
#include "fighters/SandboxDirector.h"
#include "platform/ragdoll/Ragdoll.h"
#include "platform/render/Render.h"
#include "tests/support/WorldTest.h"

using namespace platform;

namespace {

class SandboxScene : public WorldTest {
protected:
    void SetUp() override {
        RegisterSandboxScene();
        world->LoadSceneNow("Sandbox", LoadSceneMode::Single);
        director = FindObjectOfType<SandboxDirector>();
        ASSERT_NE(director, nullptr);
        ASSERT_EQ(director->fighters.size(), 4u);
    }
    int Standing() {
        int n = 0;
        for (auto& f : director->fighters) n += f.puppet->IsStanding() ? 1 : 0;
        return n;
    }
    SandboxDirector* director = nullptr;
};

TEST_F(SandboxScene, FightersAreDressedWalkFallAndGetUp) {
    for (auto& f : director->fighters) {
        RagdollController* ragdoll = f.puppet->Ragdoll();
        ASSERT_EQ(ragdoll->MuscleCount(), HumanoidBones::COUNT);
        // Every body carries its meshes.
        for (Muscle& m : ragdoll->Muscles())
            EXPECT_FALSE(m.rigidbody->GetGameObject()->GetComponentsInChildren<MeshRenderer>().empty());
    }
    RunFor(1.5f);
    EXPECT_EQ(Standing(), 4); // nobody falls on their own in the first seconds
    EXPECT_EQ(director->fighters[0].label->GetText(), "Standing");
    RunFor(1.0f); // the demo's first knock-down at two seconds
    EXPECT_EQ(Standing(), 0);
    EXPECT_EQ(director->fighters[0].label->GetText(), "Down");
    // The two that stand still get up again within the next seconds (the demo knocks everyone
    // down again a while after all stand); the walkers may be mid-walk or mid-fall.
    bool upAgain[2] = {false, false};
    for (int i = 0; i < 80; ++i) {
        RunFor(0.1f);
        for (int k = 0; k < 2; ++k) upAgain[k] |= director->fighters[2 + k].puppet->IsStanding();
    }
    EXPECT_TRUE(upAgain[0]);
    EXPECT_TRUE(upAgain[1]);
    // The walkers' skeletons went round their circles.
    int walked = 0;
    for (DemoWalker* w : FindObjectsOfType<DemoWalker>()) walked += w->speedUnits > 0 ? 1 : 0;
    EXPECT_EQ(walked, 2);
}

TEST_F(SandboxScene, ClickOnAFighterPunchesItsHead) {
    Step();
    Camera* cam = director->camera.Get();
    PuppetBehaviour* target = director->fighters[2].puppet.Get();
    Muscle* head = target->Ragdoll()->GetMuscle(target->Ragdoll()->GetMuscleIndex(HumanoidBone::Head));
    Vector3 screen = cam->WorldToScreenPoint(head->rigidbody->Position());
    int hits = 0;
    target->onMuscleHit.AddListener([&](int muscle, float, Vector3, Vector3) {
        EXPECT_EQ(muscle, target->Ragdoll()->GetMuscleIndex(HumanoidBone::Head));
        ++hits;
    });
    EXPECT_TRUE(director->PunchAt({screen.x, static_cast<float>(Screen::Height()) - screen.y}));
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(director->PunchAt({2, 2})); // the sky: nobody there
}

} // namespace
