/*
 * Draws small scenes with the OpenGL renderer and judges the result by the pixels read back. A
 * test typically fills a RenderScene, picks a camera and passes both to RenderAndRead, then
 * compares single pixels of the image with the colour expected there. Where a point of the world
 * matters, testing::ToPixel finds its pixel first. Some tests also read the renderer's statistics
 * or its GL error count, and one compares those statistics with the NullRenderer's. Scenes refer
 * to particle systems by pointer, so a system has to live until the last render that uses it.
 */
#include "platform/engine/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/NullRenderer.h"

#include "RenderTestScenes.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using testing::BoxAt;
using testing::Brightness;
using testing::FrontCamera;
using testing::GlRenderTest;
using testing::TEST_SIZE;
using testing::TopCamera;

constexpr Color RED{1.f, 0.f, 0.f, 1.f};
constexpr Color BLUE{0.f, 0.f, 1.f, 1.f};
constexpr int CENTRE = TEST_SIZE / 2;

// The limits are wide because lighting and fog shift the shade, yet narrow enough to reject the
// blue, green and white used elsewhere here. The int casts make a failure print numbers, as 8-bit
// channels could otherwise come out as characters.
void ExpectRed(Rgba8 p) {
    EXPECT_GT(p.r, 150) << "r" << int(p.r) << " g" << int(p.g) << " b" << int(p.b);
    EXPECT_LT(p.g, 70) << "r" << int(p.r) << " g" << int(p.g) << " b" << int(p.b);
    EXPECT_LT(p.b, 70) << "r" << int(p.r) << " g" << int(p.g) << " b" << int(p.b);
}

// Scales the 0 to 1 colour to 0 to 255, so 0.2 is expected as 51, and the tolerance counts in
// those units. Alpha is not compared.
void ExpectColor(Rgba8 p, const Color& c, int tolerance) {
    EXPECT_NEAR(p.r, c.r * 255.f, tolerance);
    EXPECT_NEAR(p.g, c.g * 255.f, tolerance);
    EXPECT_NEAR(p.b, c.b * 255.f, tolerance);
}

using GlRenderer_ = GlRenderTest;

TEST_F(GlRenderer_, LitRedBoxIsRedAtTheCentre) {
    RenderScene scene = testing::LitScene();
    scene.meshes.push_back(BoxAt({0, 0, 0}, RED));
    const Image lit = RenderAndRead(FrontCamera(), scene);
    ExpectRed(lit.Pixel(CENTRE, CENTRE));
    // the corner shows the blue background
    ExpectColor(lit.Pixel(2, 2), BLUE, 2);

    // the key light makes the face brighter than the ambient alone
    scene.light.enabled = false;
    const Image dark = RenderAndRead(FrontCamera(), scene);
    // Both images come from the same scene and camera, with only the light switched off in
    // between, so the difference is the key light's share.
    EXPECT_GT(lit.Pixel(CENTRE, CENTRE).r, dark.Pixel(CENTRE, CENTRE).r + 40);
    EXPECT_EQ(renderer_->GlErrorCount(), 0);
}

// The scene's light stays on, so light leaking into an unlit material would move the pixel away
// from the expected 51, 153, 102.
TEST_F(GlRenderer_, UnlitColourIsDrawnExactly) {
    RenderScene scene = testing::LitScene();
    MeshInstance box = BoxAt({0, 0, 0}, {0.2f, 0.6f, 0.4f, 1.f});
    box.material = Material::Unlit({0.2f, 0.6f, 0.4f, 1.f});
    scene.meshes.push_back(box);
    ExpectColor(RenderAndRead(FrontCamera(), scene).Pixel(CENTRE, CENTRE), box.material.color, 2);
}

TEST_F(GlRenderer_, InstancesOfOneMeshKeepTheirOwnMaterialsAndPlaces) {
    RenderScene scene = testing::LitScene();
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        // The boxes stand at x = -1.2, 0 and 1.2, which leaves gaps between them.
        MeshInstance box = BoxAt({(i - 1) * 1.2f, 0, 0}, colours[i]);
        box.material = Material::Unlit(colours[i]);
        scene.meshes.push_back(box);
    }
    const RenderCamera camera = FrontCamera(5.f);
    const Image image = RenderAndRead(camera, scene);
    // The colours prove something about instancing only if the three boxes really share one draw,
    // so the test stops here otherwise.
    ASSERT_EQ(renderer_->Stats().drawCalls, 1); // one instanced draw
    for (int i = 0; i < 3; ++i) {
        const glm::ivec2 p = testing::ToPixel(camera, {(i - 1) * 1.2f, 0, 0}, TEST_SIZE, TEST_SIZE);
        ExpectColor(image.Pixel(p.x, p.y), colours[i], 2);
    }
}

TEST_F(GlRenderer_, PlanesAreSeenFromTheFrontOnly) {
    RenderScene scene = testing::LitScene();
    MeshInstance floor;
    floor.mesh = PrimitiveMesh::Plane();
    floor.material = Material::Unlit({1, 1, 1, 1});
    scene.meshes.push_back(floor);
    // from above the plane fills the view
    EXPECT_EQ(RenderAndRead(TopCamera(), scene).Pixel(CENTRE, CENTRE), (Rgba8{255, 255, 255, 255}));
    // from below it is culled and the black background shows
    RenderCamera below = TopCamera(-12.f);
    // Cameras look along +Z when unrotated, and -90 degrees about X turns +Z to +Y, so this one
    // looks straight up at the plane's back.
    below.rotation = glm::angleAxis(glm::radians(-90.f), Vector3(1, 0, 0));
    EXPECT_EQ(RenderAndRead(below, scene).Pixel(CENTRE, CENTRE), (Rgba8{0, 0, 0, 255}));
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. hidesBackground tells whether the corner pixel should show the fog colour or the
// plain background.
struct FogModeCase {
    const char* name;
    Fog fog;
    bool hidesBackground;
};

class GlRendererFog : public GlRenderTest, public ::testing::WithParamInterface<FogModeCase> {};

TEST_P(GlRendererFog, FarPlaneTakesTheFogColourWhileNearObjectsKeepTheirs) {
    const FogModeCase& c = GetParam();
    RenderScene scene = testing::LitScene();
    scene.fog = c.fog;
    scene.meshes.push_back(BoxAt({0, 0, 0}, RED));
    // The background is painted in two ways and fog must cover both. The gradient gets the same
    // blue in all three places, so one expected colour serves both modes.
    for (ClearMode clear : {ClearMode::Color, ClearMode::Gradient}) {
        RenderCamera camera = FrontCamera(2.f);
        camera.clearMode = clear;
        camera.sky = {BLUE, BLUE, BLUE};
        const Image image = RenderAndRead(camera, scene);
        ExpectColor(image.Pixel(2, 2), c.hidesBackground ? c.fog.color : BLUE, 3);
        ExpectRed(image.Pixel(CENTRE, CENTRE));
    }
}

// The fixed colour differs clearly from the red box and the blue background, so a pixel shows
// which of them it took. It reads back as about 76, 230, 128.
Fog MakeFog(FogMode mode, float start, float end, float density) {
    Fog fog;
    fog.mode = mode;
    fog.color = {0.3f, 0.9f, 0.5f, 1.f};
    fog.start = start;
    fog.end = end;
    fog.density = density;
    return fog;
}

// The Off case has a density of 1 on purpose: the mode alone must switch the fog off. The linear
// case has zero density and works from start and end.
INSTANTIATE_TEST_SUITE_P(Modes, GlRendererFog,
                         ::testing::Values(FogModeCase{"Exponential", MakeFog(FogMode::Exponential, 0, 0, 0.08f), true},
                                           FogModeCase{"ExponentialSquared", MakeFog(FogMode::ExponentialSquared, 0, 0, 0.08f), true},
                                           FogModeCase{"Linear", MakeFog(FogMode::Linear, 5.f, 60.f, 0.f), true},
                                           FogModeCase{"Off", MakeFog(FogMode::Off, 0, 0, 1.f), false}),
                         [](const ::testing::TestParamInfo<FogModeCase>& info) { return std::string(info.param.name); });

TEST_F(GlRenderer_, ExponentialFogFadesFarObjectsTowardTheFogColour) {
    RenderScene scene = testing::LitScene();
    scene.fog = MakeFog(FogMode::Exponential, 0, 0, 0.08f);
    MeshInstance box = BoxAt({0, 0, 0}, RED);
    box.material = Material::Unlit(RED);
    scene.meshes.push_back(box);
    RenderCamera camera = FrontCamera(1.f);
    camera.fieldOfView = 10.f; // the box fills the centre at every distance tried
    // One above the largest 8-bit value, so the first distance passes the falling check.
    int previousRed = 256;
    for (float distance : {2.f, 10.f, 25.f}) {
        camera.position.z = -distance;
        const Rgba8 p = RenderAndRead(camera, scene).Pixel(CENTRE, CENTRE);
        // the face is half a unit nearer than the box's centre
        const float kept = scene.fog.Visibility(distance - 0.5f);
        // The box's red is 1, so the pixel is a mix of 1 and the fog's 0.3. With half of the box's
        // colour kept it would be 255 * (0.5 + 0.5 * 0.3), about 166, and it sinks toward 76 with
        // distance.
        EXPECT_NEAR(p.r, 255.f * (kept + (1.f - kept) * scene.fog.color.r), 3.f) << distance;
        EXPECT_LT(p.r, previousRed);
        previousRed = p.r;
    }
}

// The box and the particles share layer 9, so one mask bit must hide or show both. The last check
// removes the particles to see that the box passes the mask as well.
TEST_F(GlRenderer_, CullingMaskHidesALayer) {
    RenderScene scene = testing::LitScene();
    MeshInstance box = BoxAt({0, 0, 0}, RED);
    box.layer = 9;
    scene.meshes.push_back(box);
    ParticleSettings dots;
    // Without speed the dots stay where they appear, and at size 3 they are large enough to cover
    // the centre of the view.
    dots.speedMin = dots.speedMax = 0.f;
    dots.startSize = dots.endSize = 3.f;
    dots.startColor = dots.endColor = {1, 1, 1, 1};
    ParticleSystem cloud(dots);
    cloud.SetPosition({0, 0, -1});
    cloud.Play();
    scene.particles.push_back({&cloud, 9});

    RenderCamera camera = FrontCamera();
    camera.cullingMask = ALL_LAYERS & ~(1u << 9);
    ExpectColor(RenderAndRead(camera, scene).Pixel(CENTRE, CENTRE), BLUE, 2);
    camera.cullingMask = 1u << 9;
    // Brightness goes up to 765, three channels of 255. Pure red reaches only 255, so a value
    // above 600 can't come from the box.
    EXPECT_GT(Brightness(RenderAndRead(camera, scene).Pixel(CENTRE, CENTRE)), 600); // the white dots in front
    scene.particles.clear();
    ExpectRed(RenderAndRead(camera, scene).Pixel(CENTRE, CENTRE));
}

TEST_F(GlRenderer_, RenderTargetReceivesTheImageAndLeavesTheScreenAlone) {
    RenderScene scene = testing::LitScene();
    scene.meshes.push_back(BoxAt({0, 0, 0}, RED));
    // paint the screen green first
    RenderCamera screen = FrontCamera();
    screen.background = {0, 1, 0, 1};
    // An empty scene leaves nothing but the background, so the screen holds a known green that any
    // stray drawing would change.
    renderer_->Render(screen, RenderScene{});

    const RenderTargetId target = renderer_->CreateRenderTarget(48, 32);
    ASSERT_NE(target, SCREEN_TARGET);
    EXPECT_NE(renderer_->TextureHandle(target), 0u);
    // a fresh target reads as transparent
    EXPECT_EQ(renderer_->ReadPixels(target).Pixel(24, 16), (Rgba8{0, 0, 0, 0}));

    RenderCamera camera = FrontCamera();
    camera.target = target;
    // The camera now names the target, so the image has the target's 48 by 32 size and its centre
    // is pixel 24, 16.
    const Image image = RenderAndRead(camera, scene);
    ASSERT_EQ(image.Width(), 48);
    ASSERT_EQ(image.Height(), 32);
    ExpectRed(image.Pixel(24, 16));
    ExpectColor(image.Pixel(1, 1), BLUE, 2);
    // Read only after the target was drawn, to prove that the green survived.
    ExpectColor(renderer_->ReadPixels(SCREEN_TARGET).Pixel(CENTRE, CENTRE), {0, 1, 0, 1}, 2);

    // a resized target draws at its new size
    ASSERT_TRUE(renderer_->ResizeRenderTarget(target, 20, 20));
    // The camera still holds the same id, so resizing must keep it valid.
    const Image resized = RenderAndRead(camera, scene);
    EXPECT_EQ(resized.Width(), 20);
    ExpectRed(resized.Pixel(10, 10));

    renderer_->DestroyRenderTarget(target);
    // A handle of 0 means no texture, so the id no longer leads to one after it is destroyed.
    EXPECT_EQ(renderer_->TextureHandle(target), 0u);
    EXPECT_EQ(renderer_->GlErrorCount(), 0);
}

TEST_F(GlRenderer_, ViewportsSplitTheScreen) {
    RenderScene scene = testing::LitScene();
    scene.meshes.push_back(BoxAt({0, 0, 0}, RED));
    RenderCamera left = FrontCamera();
    left.viewport = {0.f, 0.f, 0.5f, 1.f};
    RenderCamera right = left;
    right.viewport = {0.5f, 0.f, 0.5f, 1.f};
    right.background = {0, 1, 0, 1};
    right.cullingMask = 0; // sees nothing
    // Both halves are drawn before the screen is read. If the second render cleared the whole
    // window instead of its own viewport, the red box on the left would be gone.
    renderer_->Render(left, scene);
    renderer_->Render(right, scene);
    const Image image = renderer_->ReadPixels(SCREEN_TARGET);
    ExpectRed(image.Pixel(TEST_SIZE / 4, CENTRE));
    ExpectColor(image.Pixel(TEST_SIZE * 3 / 4, CENTRE), {0, 1, 0, 1}, 2);
}

// a box floating over a floor, lit from the side so its shadow lands beside it
RenderScene ShadowScene(float softness) {
    // The light falls at 45 degrees toward +X, so a point at height h throws its shadow h units
    // along X. Callers rely on the order of the meshes: the floor is at index 0 and the box at
    // index 1.
    RenderScene scene;
    scene.light.direction = {1.f, -1.f, 0.f};
    scene.light.shadows = true;
    scene.light.shadowStrength = 1.f;
    scene.light.shadowSoftness = softness;
    scene.light.shadowDistance = 30.f;
    MeshInstance floor;
    floor.mesh = PrimitiveMesh::Plane();
    floor.material = Material::Lit({0.9f, 0.9f, 0.9f, 1.f});
    floor.material.rim = 0.f;
    scene.meshes.push_back(floor);
    scene.meshes.push_back(BoxAt({0, 2, 0}, RED));
    return scene;
}

TEST_F(GlRenderer_, ShadowFallsWhereTheLightIsBlocked) {
    const RenderScene scene = ShadowScene(1.5f);
    const RenderCamera camera = TopCamera();
    const Image image = RenderAndRead(camera, scene);
    // the box's shadow is 2 units along the light from under it; far from it the floor is lit
    const glm::ivec2 inShadow = testing::ToPixel(camera, {2.f, 0.f, 0.f}, TEST_SIZE, TEST_SIZE);
    const glm::ivec2 inLight = testing::ToPixel(camera, {-3.f, 0.f, 2.5f}, TEST_SIZE, TEST_SIZE);
    const int shadowed = Brightness(image.Pixel(inShadow.x, inShadow.y));
    const int lit = Brightness(image.Pixel(inLight.x, inLight.y));
    // The gap of 150 out of 765 is far above the 12 allowed between two lit spots below, so the
    // two outcomes can't be confused.
    EXPECT_LT(shadowed, lit - 150) << "shadowed " << shadowed << " lit " << lit;

    // with the light's shadows off the same spot is lit
    RenderScene noShadows = scene;
    noShadows.light.shadows = false;
    const Image open = RenderAndRead(camera, noShadows);
    EXPECT_NEAR(Brightness(open.Pixel(inShadow.x, inShadow.y)), lit, 12);
    // a floor that does not receive shadows stays lit too
    RenderScene notReceiving = scene;
    // Index 0 is the floor. The light still casts shadows here, so only the floor's own flag can
    // keep the spot lit.
    notReceiving.meshes[0].receiveShadows = false;
    EXPECT_NEAR(Brightness(RenderAndRead(camera, notReceiving).Pixel(inShadow.x, inShadow.y)), lit, 12);
}

TEST_F(GlRenderer_, SoftShadowsHaveAWiderPenumbraThanHardOnes) {
    const RenderCamera camera = TopCamera();
    // count floor pixels between fully shadowed and fully lit along a row through the shadow
    auto penumbra = [&](float softness) {
        const Image image = RenderAndRead(camera, ShadowScene(softness));
        // For the unit box centred at height 2, the shadow runs from x = 1 to x = 3 on the floor.
        // The row from 0.8 to 4.5 therefore crosses both of its edges.
        const glm::ivec2 from = testing::ToPixel(camera, {0.8f, 0.f, 0.f}, TEST_SIZE, TEST_SIZE);
        const glm::ivec2 to = testing::ToPixel(camera, {4.5f, 0.f, 0.f}, TEST_SIZE, TEST_SIZE);
        // Each starts at the far end of the 0 to 765 range, so the first pixel replaces both.
        int darkest = 765, brightest = 0;
        for (int x = from.x; x <= to.x; ++x) {
            darkest = std::min(darkest, Brightness(image.Pixel(x, from.y)));
            brightest = std::max(brightest, Brightness(image.Pixel(x, from.y)));
        }
        int between = 0;
        for (int x = from.x; x <= to.x; ++x) {
            const int b = Brightness(image.Pixel(x, from.y));
            // The margin of 20 keeps small variations in the flat areas from counting as penumbra.
            // With a darkest of 100 and a brightest of 600, values from 121 to 579 count.
            if (b > darkest + 20 && b < brightest - 20) ++between;
        }
        return between;
    };
    const int hard = penumbra(0.f);
    const int soft = penumbra(6.f);
    EXPECT_GT(soft, hard) << "soft " << soft << " hard " << hard;
    EXPECT_GE(soft, 2);
}

TEST_F(GlRenderer_, TinyAndUltraWideWindowsDrawWithoutErrors) {
    // Set up ahead of the first render, so the check at the end covers what all the window sizes
    // log.
    LogCapture log;
    // every pass at once: shadows, sky, meshes and particles, lit from behind the camera
    RenderScene scene = ShadowScene(1.5f);
    scene.light.direction = {0.2f, -0.4f, 1.f};
    // The identity matrix brings the mesh from above the floor to the origin, where the front
    // camera looks.
    scene.meshes[1].localToWorld = Matrix4x4(1.f);
    scene.meshes[1].mesh = PrimitiveMesh::Sphere();
    ParticleSystem sparks;
    sparks.Play();
    scene.particles.push_back({&sparks, 0});
    const glm::ivec2 sizes[] = {{1, 1}, {1024, 16}, {16, 700}, {3, 1}};
    for (const glm::ivec2 size : sizes) {
        window_->SetSize(size.x, size.y);
        RenderCamera camera = FrontCamera(3.f);
        camera.clearMode = ClearMode::Gradient;
        const Image image = RenderAndRead(camera, scene);
        EXPECT_EQ(image.Width(), size.x);
        EXPECT_EQ(image.Height(), size.y);
        // The two sizes one pixel high only have to draw without errors. For 1024 by 16 the pixel
        // read is 512, 8.
        if (size.y >= 16) ExpectRed(image.Pixel(size.x / 2, size.y / 2));
    }
    EXPECT_EQ(renderer_->GlErrorCount(), 0);
    EXPECT_FALSE(log.Contains("GL error"));
}

TEST_F(GlRenderer_, CountsTheSameDrawsAsTheNullRenderer) {
    RenderScene scene = ShadowScene(1.5f);
    for (int i = 0; i < 10; ++i) scene.meshes.push_back(BoxAt({i * 3.f - 15.f, 0.5f, 0.f}, RED));
    // Index 5 is the fourth box of the row, at x = -6, since the floor and the floating box come
    // first. The mask below leaves out its layer.
    scene.meshes[5].layer = 3;
    ParticleSystem sparks;
    sparks.Play();
    scene.particles.push_back({&sparks, 0});
    RenderCamera camera = TopCamera();
    camera.cullingMask = ~(1u << 3);
    camera.clearMode = ClearMode::Gradient;

    // Given the same size as the GL window, so both renderers work with the same aspect ratio and
    // should cull the same meshes.
    NullRenderer null(TEST_SIZE, TEST_SIZE);
    null.Render(camera, scene);
    renderer_->Render(camera, scene);
    const RenderStats& a = null.Stats();
    const RenderStats& b = renderer_->Stats();
    EXPECT_EQ(a.drawCalls, b.drawCalls);
    EXPECT_EQ(a.meshesDrawn, b.meshesDrawn);
    EXPECT_EQ(a.meshesCulled, b.meshesCulled);
    EXPECT_EQ(a.shadowCasters, b.shadowCasters);
    EXPECT_EQ(a.particlesDrawn, b.particlesDrawn);
    // Makes sure the scene really has meshes to cull, as the equality above would also hold with
    // zero on both sides.
    EXPECT_GT(a.meshesCulled, 0);
}

TEST_F(GlRenderer_, TransparentInstancesBlendOverWhatIsBehind) {
    RenderScene scene = testing::LitScene();
    MeshInstance back = BoxAt({0, 0, 2}, RED);
    back.material = Material::Unlit(RED);
    MeshInstance glass = BoxAt({0, 0, 0}, {0, 0, 0, 1});
    glass.material = Material::Unlit({0, 1, 0, 1});
    // The colour's own alpha stays 1, and this separate value is what makes the box see-through.
    glass.material.alpha = 0.5f;
    // listed in front first: the renderer must still draw the opaque box before the glass
    scene.meshes = {glass, back};
    const Rgba8 p = RenderAndRead(FrontCamera(), scene).Pixel(CENTRE, CENTRE);
    // Half green over full red gives 127.5 in both channels. Drawn in the listed order, the glass
    // would blend with the background instead and the red would not come out at half.
    EXPECT_NEAR(p.r, 128, 3);
    EXPECT_NEAR(p.g, 128, 3);
}

} // namespace
} // namespace platform
