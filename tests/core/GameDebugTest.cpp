/*
 * Drives a debug component in two roles: it turns measured frame time into a label, and its level
 * buttons change the profile and queue scene actions, which take effect over the following frames.
 */
#include "core/GameDebug.h"
#include "core/Profile.h"
#include "core/SceneMaster.h"
#include "platform/store/Store.h"
#include "tests/support/WorldTest.h"

using namespace platform;

namespace {

class GameDebugTests : public WorldTest {
protected:
    void SetUp() override {
        // The profile reads its level from the store, so a record left by another test would break
        // the expected start at 1.
        Store::DeleteAll();
        debug = GameObject::Create("Debug")->AddComponent<GameDebug>();
    }
    void TearDown() override { Store::DeleteAll(); }
    GameDebug* debug = nullptr;
};

TEST_F(GameDebugTests, SteadySixtyFramesSettleTheLabel) {
    RunFor(3.f, 1.f / 60.f);
    EXPECT_NEAR(debug->deltaTime, 1.f / 60.f, 1e-4f);
    // 1000 / 60 is 16.67, shown with one decimal.
    EXPECT_EQ(debug->Label(), "16.7 ms (60 fps)");
    // Slow motion does not change it: the measure is unscaled.
    Time::SetTimeScale(0.5f);
    RunFor(1.f, 1.f / 60.f);
    EXPECT_EQ(debug->Label(), "16.7 ms (60 fps)");
}

TEST_F(GameDebugTests, PrevAndNextStepTheLevelAndRestartTheMatch) {
    SceneManager::RegisterScene("Gameplay", [](platform::Scene&) { GameObject::Create("Arena"); });
    Step();
    ASSERT_EQ(Profile::Instance()->Level(), 1);
    debug->Prev();
    EXPECT_EQ(Profile::Instance()->Level(), 0); // no lower bound
    debug->Next();
    debug->Next();
    EXPECT_EQ(Profile::Instance()->Level(), 2);
    // One action per press; they pile up here because no frame has run since the first press.
    EXPECT_EQ(SceneMaster::Instance()->sceneActions.size(), 3u);
    Step(2);
    EXPECT_NE(SceneManager::GetSceneByName("Gameplay"), nullptr);
    Step(2);
    EXPECT_NE(Store::GetString(Profile::SAVE_NAME).find(R"("level":2)"), std::string::npos);
}

} // namespace
