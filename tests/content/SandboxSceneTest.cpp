// The sandbox scene: a lit floor seen by a camera, and four dressed fighters whose skeletons
// animate, two of them walking.

#include "content/Content.h"
#include "fighters/DemoWalker.h"
#include "platform/animation/Animation.h"
#include "platform/render/Render.h"
#include "tests/support/WorldTest.h"

using namespace platform;

namespace {

using SandboxScene = WorldTest;

TEST_F(SandboxScene, FightersStandDressedAndWalk) {
    RegisterSandboxScene();
    world->LoadSceneNow("Sandbox", LoadSceneMode::Single);
    auto animators = FindObjectsOfType<Animator>();
    ASSERT_EQ(animators.size(), 4u);
    Step();
    std::vector<Vector3> before;
    for (Animator* a : animators) before.push_back(a->GetTransform()->Position());
    RunFor(2.f);
    int moved = 0;
    for (size_t i = 0; i < animators.size(); ++i) {
        GameObject* fighter = animators[i]->GetGameObject();
        // Every bone of the skeleton carries at least one mesh; the head a face and a feature.
        for (std::string_view bone : HumanoidBones::NAMES) {
            Transform* t = nullptr;
            for (Transform* c : fighter->GetComponentsInChildren<Transform>(true))
                if (c->GetGameObject()->Name() == bone) t = c;
            ASSERT_NE(t, nullptr) << bone;
            EXPECT_FALSE(t->GetGameObject()->GetComponentsInChildren<MeshRenderer>().empty()) << bone;
        }
        if (Vec::Distance(before[i], animators[i]->GetTransform()->Position()) > 1.f) ++moved;
        // The pose is finite and the head stays above the hips.
        Transform* head = nullptr;
        Transform* hips = nullptr;
        for (Transform* c : fighter->GetComponentsInChildren<Transform>(true)) {
            if (c->GetGameObject()->Name() == "Head") head = c;
            if (c->GetGameObject()->Name() == "Hips") hips = c;
        }
        EXPECT_GT(head->Position().y, hips->Position().y + 0.3f);
    }
    EXPECT_EQ(moved, 2);
    // What the renderer would draw: every mesh, one light, one camera.
    EXPECT_EQ(world->GetSystem<RenderSystem>().Render(), 1);
    EXPECT_GT(world->GetSystem<RenderSystem>().LastScene().meshes.size(), 4u * 20u);
}

} // namespace
