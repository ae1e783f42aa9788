/*
 * Sends small scenes through a renderer that counts work instead of producing pixels, and checks
 * its counters and its render target bookkeeping. A test fills a RenderScene with box and sphere
 * instances, passes it to Render with a camera, and reads the totals from Stats. Totals add up
 * over Render calls until BeginFrame sets them back to zero, so a test that wants a fresh count on
 * the same renderer has to call it in between. The last two tests also capture the log, because
 * misuse of a target shows up there.
 */
#include "platform/engine/Log.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/ParticleSystem.h"

#include "RenderTestScenes.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using testing::BoxAt;
using testing::FrontCamera;

// One scene and the totals expected after a single camera has drawn it. drawCalls covers the view
// and the shadow map together, so one batch that also casts shadows costs two.
struct CountCase {
    const char* name;
    std::vector<MeshInstance> meshes;
    int meshesDrawn, shadowCasters, drawCalls;
};

// Starts from BoxAt and swaps only the mesh, so a ball and a box given the same scale can differ
// in batching for no other reason than their mesh.
MeshInstance SphereAt(const Vector3& p, float scale) {
    MeshInstance ball = BoxAt(p, {1, 0, 0, 1}, scale);
    ball.mesh = PrimitiveMesh::Sphere();
    return ball;
}

TEST(NullRenderer, CountsOneDrawPerBatchOfTheSameMesh) {
    MeshInstance noShadow = BoxAt({0, -0.5f, 0}, {1, 0, 0, 1}, 0.3f);
    noShadow.castShadows = false;
    MeshInstance speck = SphereAt({0.3f, 0.3f, 0}, 0.01f);
    speck.castShadows = false;
    // Alpha below 1 makes this one blended. It still casts a shadow: the last case expects two
    // casters, the plain box and this one. Its three draws are one for the two opaque boxes, one
    // for the glass and one for the shadow map.
    MeshInstance glass = BoxAt({0, 0.5f, 0}, {0, 1, 0, 1}, 0.3f);
    glass.material.alpha = 0.5f;
    const CountCase cases[] = {
        // five boxes: one draw in view, one in the shadow map
        {"boxes", {BoxAt({-0.8f, 0, 0}, {1, 0, 0, 1}, 0.3f), BoxAt({-0.4f, 0, 0}, {0, 1, 0, 1}, 0.3f),
                   BoxAt({0, 0, 0}, {1, 1, 0, 1}, 0.3f), BoxAt({0.4f, 0, 0}, {1, 0, 0, 1}, 2.f),
                   BoxAt({0.8f, 0, 0}, {1, 0, 0, 1}, 0.3f)}, 5, 5, 2},
        // boxes and spheres of one size: a batch each, in view and in the shadow map
        {"two meshes", {BoxAt({-0.8f, 0, 0}, {1, 0, 0, 1}, 0.3f), SphereAt({0, 0, 0}, 0.3f),
                        BoxAt({0.8f, 0, 0}, {1, 0, 0, 1}, 0.3f), SphereAt({0.4f, 0, 0}, 0.3f)}, 4, 4, 4},
        // a sphere filling the view and a speck need different meshes (the speck casts nothing)
        {"two details", {SphereAt({0, 0, 0}, 2.f), speck}, 2, 1, 3},
        // a non-caster is drawn but stays out of the shadow map; blended instances get their own draw
        {"no shadow and blended", {BoxAt({0, 0, 0}, {1, 0, 0, 1}, 0.3f), noShadow, glass}, 3, 2, 3},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new renderer per case keeps the counts of one case out of the next.
        NullRenderer renderer(128, 128);
        RenderScene scene = testing::LitScene();
        // Shadows have to be on, or the shadow map draws in the expected totals would be missing:
        // the five boxes need 1 + 1 = 2, the two meshes 2 + 2 = 4.
        scene.light.shadows = true;
        scene.meshes = c.meshes;
        renderer.BeginFrame();
        renderer.Render(FrontCamera(), scene);
        const RenderStats& stats = renderer.Stats();
        EXPECT_EQ(stats.cameras, 1);
        EXPECT_EQ(stats.meshesDrawn, c.meshesDrawn);
        EXPECT_EQ(stats.shadowCasters, c.shadowCasters);
        EXPECT_EQ(stats.meshesCulled, 0);
        EXPECT_EQ(stats.drawCalls, c.drawCalls); // a colour clear needs no background pass
    }
}

TEST(NullRenderer, StatsAddUpOverCamerasUntilTheNextFrame) {
    NullRenderer renderer(128, 128);
    RenderScene scene = testing::LitScene();
    scene.meshes = {BoxAt({0, 0, 0}, {1, 0, 0, 1}), SphereAt({1, 0, 0}, 0.5f)};
    renderer.BeginFrame();
    renderer.Render(FrontCamera(), scene);
    const int oneCamera = renderer.Stats().drawCalls;
    // A box and a sphere make two batches, so exactly 2 also shows that no shadow map draws are
    // added in this scene.
    EXPECT_EQ(oneCamera, 2);
    renderer.Render(FrontCamera(), scene);
    EXPECT_EQ(renderer.Stats().drawCalls, 2 * oneCamera);
    EXPECT_EQ(renderer.Stats().cameras, 2);
    // Instances are counted once per camera that draws them: 2 instances times 2 cameras.
    EXPECT_EQ(renderer.Stats().meshesDrawn, 4);
    renderer.BeginFrame();
    EXPECT_EQ(renderer.Stats().drawCalls, 0);
    EXPECT_EQ(renderer.Stats().cameras, 0);
}

TEST(NullRenderer, SkipsHiddenLayersAndCullsWhatIsOutOfView) {
    NullRenderer renderer(128, 128);
    RenderScene scene = testing::LitScene();
    MeshInstance visible = BoxAt({0, 0, 0}, {1, 0, 0, 1});
    MeshInstance onHiddenLayer = visible;
    onHiddenLayer.layer = 5;
    MeshInstance behind = BoxAt({0, 0, -20}, {1, 0, 0, 1});
    MeshInstance badLayer = visible;
    badLayer.layer = 40; // outside 0..31: never seen
    scene.meshes = {visible, onHiddenLayer, behind, badLayer};
    RenderCamera camera = FrontCamera();
    // Clears bit 5 alone, so the instance on layer 5 drops out while layer 0 and the rest stay
    // visible.
    camera.cullingMask = ALL_LAYERS & ~(1u << 5);
    renderer.Render(camera, scene);
    EXPECT_EQ(renderer.Stats().meshesDrawn, 1);
    // Only the box behind the camera counts as culled. Instances dropped because of their layer
    // show up in neither counter.
    EXPECT_EQ(renderer.Stats().meshesCulled, 1);

    renderer.BeginFrame();
    camera.cullingMask = ALL_LAYERS;
    renderer.Render(camera, scene);
    // The full mask brings back the box on layer 5, but the one on layer 40 stays out even now.
    EXPECT_EQ(renderer.Stats().meshesDrawn, 2);
}

TEST(NullRenderer, CountsParticleBatchesSphereParticlesAndBackgroundPasses) {
    NullRenderer renderer(128, 128);
    RenderScene scene = testing::LitScene();
    ParticleSettings dots;
    // The burst is released by Play itself, so the systems below hold particles without a call to
    // Simulate.
    dots.burstCount = 7;
    ParticleSystem sparks(dots);
    sparks.Play();
    ParticleSettings balls = dots;
    balls.burstCount = 3;
    balls.renderMode = ParticleRenderMode::Sphere;
    ParticleSystem puffs(balls);
    puffs.Play();
    ParticleSystem idle(dots); // never played: nothing to draw
    // The same system is listed twice, on layer 0 and on layer 9. The mask leaves out the second
    // entry; if it were drawn too, 14 dots would be counted instead of 7.
    scene.particles = {{&sparks, 0}, {&puffs, 0}, {&idle, 0}, {&sparks, 9}};
    RenderCamera camera = FrontCamera();
    camera.cullingMask = 1u; // layer 0 only
    camera.clearMode = ClearMode::Gradient;
    renderer.Render(camera, scene);
    const RenderStats& stats = renderer.Stats();
    EXPECT_EQ(stats.particlesDrawn, 7);
    // Sphere particles go through the mesh path, so the three puffs count as meshes and not as
    // particles.
    EXPECT_EQ(stats.meshesDrawn, 3);
    EXPECT_EQ(stats.drawCalls, 1 /*sky*/ + 1 /*dot batch*/ + 1 /*three spheres of one size*/);
}

TEST(NullRenderer, MinimisedWindowDrawsNothing) {
    NullRenderer renderer(0, 0);
    RenderScene scene;
    scene.meshes.push_back(BoxAt({0, 0, 0}, {1, 0, 0, 1}));
    renderer.Render(FrontCamera(), scene);
    // A screen without area is skipped before the camera is counted, not merely drawn empty.
    EXPECT_EQ(renderer.Stats().cameras, 0);
    EXPECT_EQ(renderer.Stats().drawCalls, 0);
    // One pixel is enough to draw again. No BeginFrame is needed, since the skipped call left the
    // counters at zero.
    renderer.SetScreenSize(1, 1);
    renderer.Render(FrontCamera(), scene);
    EXPECT_EQ(renderer.Stats().meshesDrawn, 1);
}

TEST(NullRenderer, RenderTargetsLiveUntilDestroyed) {
    LogCapture log;
    NullRenderer renderer;
    const RenderTargetId a = renderer.CreateRenderTarget(64, 32);
    const RenderTargetId b = renderer.CreateRenderTarget(8, 8);
    ASSERT_NE(a, SCREEN_TARGET);
    EXPECT_NE(a, b);
    EXPECT_TRUE(renderer.HasRenderTarget(a));
    EXPECT_EQ(renderer.TargetSize(a), glm::ivec2(64, 32));
    EXPECT_EQ(renderer.ReadPixels(a).Width(), 64);
    // Nothing lives on a GPU here, so even a live target has the handle 0.
    EXPECT_EQ(renderer.TextureHandle(a), 0u);
    EXPECT_TRUE(renderer.ResizeRenderTarget(a, 16, 16));
    EXPECT_EQ(renderer.TargetSize(a), glm::ivec2(16, 16));

    renderer.DestroyRenderTarget(a);
    EXPECT_FALSE(renderer.HasRenderTarget(a));
    // Reading a destroyed target yields an empty image rather than an error.
    EXPECT_TRUE(renderer.ReadPixels(a).IsEmpty());
    // ids are not reused, so a stale id never draws into someone else's target
    EXPECT_NE(renderer.CreateRenderTarget(8, 8), a);

    // misuse is logged and survived
    EXPECT_EQ(renderer.CreateRenderTarget(0, 10), 0u);
    EXPECT_TRUE(log.Contains("RENDER: render target size 0x10 is not valid"));
    renderer.DestroyRenderTarget(a);
    EXPECT_TRUE(log.Contains("RENDER: DestroyRenderTarget(" + std::to_string(a) + ") on an unknown target"));
    EXPECT_FALSE(renderer.ResizeRenderTarget(a, 4, 4));
    // Target b is still alive, so here it is the zero width that is refused, whereas the call
    // above fails because its id is gone.
    EXPECT_FALSE(renderer.ResizeRenderTarget(b, 0, 4));
}

TEST(NullRenderer, CameraIntoAMissingTargetIsLoggedOnceAndSkipped) {
    LogCapture log;
    NullRenderer renderer;
    RenderScene scene;
    scene.meshes.push_back(BoxAt({0, 0, 0}, {1, 0, 0, 1}));
    RenderCamera camera = FrontCamera();
    // No target was created in this test, so this id cannot exist.
    camera.target = 77;
    renderer.Render(camera, scene);
    renderer.Render(camera, scene);
    EXPECT_EQ(renderer.Stats().cameras, 0);
    // Two renders but one warning, so a camera left on a dead target does not fill the log every
    // frame.
    EXPECT_EQ(log.Count(LogLevel::Warning, "render target 77, which does not exist"), 1);
}

} // namespace
} // namespace platform
