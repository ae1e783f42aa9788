// The whole game in an off-screen window (Mesa's software OpenGL, no display server): start in a
// screen, run some frames, write a screenshot and quit cleanly.

#include "app/GameApp.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// A decoded screenshot, four bytes per pixel, row by row from the top.
struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // Returns red, green and blue without alpha and does not check the range. In a 540 wide image,
    // (4, 4) starts at byte (4 * 540 + 4) * 4 = 8656.
    std::array<int, 3> At(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

// Asks for four channels whatever the file holds, so the arithmetic in At fits; channels only
// receives the file's own count. If the file cannot be opened the size stays 0 by 0, which the
// caller's size checks catch before reading a pixel.
Png Load(const std::filesystem::path& file) {
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &png.width, &png.height, &channels, 4);
    if (data) {
        png.rgba.assign(data, data + static_cast<size_t>(png.width) * png.height * 4);
        stbi_image_free(data);
    }
    return png;
}

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its drivers when it starts, so both variables must be set before a test opens
        // a window.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test processes running side by side out of each other's folders.
        dir = std::filesystem::temp_directory_path() / ("kb-window-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        platform::Log::SetConsoleEnabled(false);
    }
    void TearDown() override {
        platform::Log::SetConsoleEnabled(true);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(GameWindow, SettingsScreenDrawsItsCardInPortraitAndLandscape) {
    struct Case {
        int width, height;
    };
    // Both runs write the same screenshot path. The sizes differ, so a picture left from the
    // portrait run would fail the landscape size checks.
    for (Case c : {Case{540, 960}, Case{1280, 720}}) {
        GameOptions options;
        options.dataDir = dir / "data";
        options.width = c.width;
        options.height = c.height;
        options.scene = "Settings";
        options.frames = 5;
        options.screenshot = (dir / "settings.png").string();
        int code = RunGame(options);
        if (code != 0) GTEST_SKIP() << "no OpenGL 3.3 context here";
        Png shot = Load(options.screenshot);
        ASSERT_EQ(shot.width, c.width);
        ASSERT_EQ(shot.height, c.height);
        // The cream card sits in the middle over a dark backdrop.
        auto centre = shot.At(c.width / 2, c.height * 3 / 8);
        // The centre sample falls on (270, 360) in portrait and (640, 270) in landscape; this one
        // stays in the corner, outside the card.
        auto corner = shot.At(4, 4);
        EXPECT_GT(centre[0], 220) << c.width;
        EXPECT_GT(centre[1], 210) << c.width;
        // The three channels are summed, so the backdrop may have a tint as long as they average
        // below about 67.
        EXPECT_LT(corner[0] + corner[1] + corner[2], 200) << c.width;
        EXPECT_TRUE(std::filesystem::exists(options.dataDir / "prefs.db"));
    }
}

TEST_F(GameWindow, UnknownSceneIsAUsageError) {
    GameOptions options;
    options.dataDir = dir / "data";
    options.scene = "Nowhere";
    options.frames = 2;
    // The console is off in this fixture, so the capture must exist before the run to see the
    // message.
    platform::LogCapture log;
    int code = RunGame(options);
    // Exit code 1 skips the test, which keeps a machine without OpenGL apart from the usage error,
    // code 2.
    if (code == 1) GTEST_SKIP() << "no OpenGL 3.3 context here";
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(log.Contains("no scene named 'Nowhere'"));
}

} // namespace

// A 3D view inside a UI screen: a camera draws a red box into an off-screen target, and a UI
// image whose sprite names the target shows it.
#include <epoxy/gl.h>

#include "app/SpriteResolver.h"
#include "platform/render/Render.h"
#include "platform/render/RenderTargetSprite.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiGlBackend.h"

namespace {

// Follows the picture through both passes: the camera fills the target, the sprite name leads the
// resolver to it, and the UI backend draws it into the window, where the pixels are read back.
TEST_F(GameWindow, ImageShowsAnOffScreenCameraView) {
    using namespace platform;
    Window window;
    WindowSettings settings;
    settings.width = 128;
    settings.height = 128;
    settings.hidden = true;
    if (!window.Open(settings)) GTEST_SKIP() << "no OpenGL 3.3 context here";
    {
        // The inner block destroys the renderer, world and UI backend before the window closes,
        // while the OpenGL context still exists. The renderer is declared before the world, so the
        // pointer given to RenderSystem outlives that world.
        GlRenderer renderer(window);
        ASSERT_TRUE(renderer.Initialize());
        auto clock = std::make_shared<ManualClock>();
        World world(clock);
        world.GetSystem<RenderSystem>().SetRenderer(&renderer);
        RenderTargetId target = renderer.CreateRenderTarget(64, 64);

        GameObject* camera = GameObject::Create("PreviewCamera");
        camera->GetTransform()->SetPosition({0, 0, -4});
        camera->AddComponent<Camera>()->SetTargetTexture(target);
        GameObject* box = GameObject::Create("Box");
        Material red;
        // Pure red against the blue clear colour lets one pixel tell whether the view was drawn.
        red.color = Color(1, 0, 0, 1);
        box->AddComponent<MeshRenderer>()->SetMaterial(red);
        GameObject* sun = GameObject::Create("Sun");
        sun->GetTransform()->SetRotation(Quat::Euler(30, 20, 0));
        sun->AddComponent<Light>();

        GameObject* canvasObject = GameObject::Create("Canvas");
        auto* canvas = canvasObject->AddComponent<Canvas>();
        canvas->SetScreenSize({128, 128});
        canvasObject->AddComponent<RectTransform>()->Stretch();
        GameObject* view = canvasObject->AddChild("View");
        view->AddComponent<RectTransform>()->Stretch();
        // The image knows the target only through this sprite name; no pointer links it to the
        // camera.
        view->AddComponent<UiImage>()->SetSprite(RenderTargetSprite(target));
        world.Step(1.f / 60.f);

        UiRenderer ui;
        ui.SetSpriteResolver([&renderer](const std::string& sprite) { return ResolveSprite(renderer, sprite); });
        UiGlBackend backend(ui);
        // The camera pass must run before the UI pass, which samples the target it fills.
        world.GetSystem<RenderSystem>().Render();
        // The camera pass drew to a 64 by 64 target, so the viewport is set to the window's size
        // before the UI is drawn.
        glViewport(0, 0, 128, 128);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui.BuildDrawData({128, 128});
        backend.Render({128, 128});
        UiPixels pixels = backend.ReadPixels(0, 0, 128, 128, 128);
        Color centre = pixels.At(64, 64);
        // The limit is well below 1 because the box is lit, and shading darkens its red.
        EXPECT_GT(centre.r, 0.4f);
        EXPECT_LT(centre.b, 0.3f); // the blue clear colour is covered by the view
        // An id that no target has and a name with no picture behind it both resolve to nothing.
        EXPECT_EQ(ResolveSprite(renderer, "render-target/999"), std::nullopt);
        EXPECT_EQ(ResolveSprite(renderer, "coin"), std::nullopt);
    }
    window.Close();
}

} // namespace
