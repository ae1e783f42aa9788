#include "platform/engine/Log.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/ParticleSystem.h"

#include "RenderTestScenes.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using testing::BoxAt;
using testing::FrontCamera;

TEST(NullRenderer, CountsOneDrawPerVisibleInstanceAndShadowCaster) {
    NullRenderer renderer(128, 128);
    RenderScene scene = testing::LitScene();
    scene.light.shadows = true;
    for (int i = 0; i < 5; ++i) scene.meshes.push_back(BoxAt({i * 0.4f - 0.8f, 0, 0}, {1, 0, 0, 1}, 0.3f));
    scene.meshes[4].castShadows = false;
    renderer.BeginFrame();
    renderer.Render(FrontCamera(), scene);
    const RenderStats& stats = renderer.Stats();
    EXPECT_EQ(stats.cameras, 1);
    EXPECT_EQ(stats.meshesDrawn, 5);
    EXPECT_EQ(stats.shadowCasters, 4);
    EXPECT_EQ(stats.meshesCulled, 0);
    EXPECT_EQ(stats.drawCalls, 9); // a colour clear needs no background pass

    // a second camera adds up; BeginFrame starts again from zero
    renderer.Render(FrontCamera(), scene);
    EXPECT_EQ(renderer.Stats().drawCalls, 18);
    EXPECT_EQ(renderer.Stats().cameras, 2);
    renderer.BeginFrame();
    EXPECT_EQ(renderer.Stats().drawCalls, 0);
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
    camera.cullingMask = ALL_LAYERS & ~(1u << 5);
    renderer.Render(camera, scene);
    EXPECT_EQ(renderer.Stats().meshesDrawn, 1);
    EXPECT_EQ(renderer.Stats().meshesCulled, 1);

    renderer.BeginFrame();
    camera.cullingMask = ALL_LAYERS;
    renderer.Render(camera, scene);
    EXPECT_EQ(renderer.Stats().meshesDrawn, 2);
}

TEST(NullRenderer, CountsParticleBatchesSphereParticlesAndBackgroundPasses) {
    NullRenderer renderer(128, 128);
    RenderScene scene = testing::LitScene();
    ParticleSettings dots;
    dots.burstCount = 7;
    ParticleSystem sparks(dots);
    sparks.Play();
    ParticleSettings balls = dots;
    balls.burstCount = 3;
    balls.renderMode = ParticleRenderMode::Sphere;
    ParticleSystem puffs(balls);
    puffs.Play();
    ParticleSystem idle(dots); // never played: nothing to draw
    scene.particles = {{&sparks, 0}, {&puffs, 0}, {&idle, 0}, {&sparks, 9}};
    RenderCamera camera = FrontCamera();
    camera.cullingMask = 1u; // layer 0 only
    camera.clearMode = ClearMode::Gradient;
    renderer.Render(camera, scene);
    const RenderStats& stats = renderer.Stats();
    EXPECT_EQ(stats.particlesDrawn, 7);
    EXPECT_EQ(stats.meshesDrawn, 3);
    EXPECT_EQ(stats.drawCalls, 1 /*sky*/ + 1 /*dot batch*/ + 3 /*spheres*/);
}

TEST(NullRenderer, MinimisedWindowDrawsNothing) {
    NullRenderer renderer(0, 0);
    RenderScene scene;
    scene.meshes.push_back(BoxAt({0, 0, 0}, {1, 0, 0, 1}));
    renderer.Render(FrontCamera(), scene);
    EXPECT_EQ(renderer.Stats().cameras, 0);
    EXPECT_EQ(renderer.Stats().drawCalls, 0);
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
    EXPECT_EQ(renderer.TextureHandle(a), 0u);
    EXPECT_TRUE(renderer.ResizeRenderTarget(a, 16, 16));
    EXPECT_EQ(renderer.TargetSize(a), glm::ivec2(16, 16));

    renderer.DestroyRenderTarget(a);
    EXPECT_FALSE(renderer.HasRenderTarget(a));
    EXPECT_TRUE(renderer.ReadPixels(a).IsEmpty());
    // ids are not reused, so a stale id never draws into someone else's target
    EXPECT_NE(renderer.CreateRenderTarget(8, 8), a);

    // misuse is logged and survived
    EXPECT_EQ(renderer.CreateRenderTarget(0, 10), 0u);
    EXPECT_TRUE(log.Contains("RENDER: render target size 0x10 is not valid"));
    renderer.DestroyRenderTarget(a);
    EXPECT_TRUE(log.Contains("RENDER: DestroyRenderTarget(" + std::to_string(a) + ") on an unknown target"));
    EXPECT_FALSE(renderer.ResizeRenderTarget(a, 4, 4));
    EXPECT_FALSE(renderer.ResizeRenderTarget(b, 0, 4));
}

TEST(NullRenderer, CameraIntoAMissingTargetIsLoggedOnceAndSkipped) {
    LogCapture log;
    NullRenderer renderer;
    RenderScene scene;
    scene.meshes.push_back(BoxAt({0, 0, 0}, {1, 0, 0, 1}));
    RenderCamera camera = FrontCamera();
    camera.target = 77;
    renderer.Render(camera, scene);
    renderer.Render(camera, scene);
    EXPECT_EQ(renderer.Stats().cameras, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "render target 77, which does not exist"), 1);
}

} // namespace
} // namespace platform
