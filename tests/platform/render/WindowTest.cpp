/*
 * Opens real windows through SDL's offscreen video driver and checks what they report, draw with
 * OpenGL and save as PNG. The tests share the WindowTest fixture, which sets the driver name
 * around each of them, and build their own Window from SmallHidden's settings. Tests that need a
 * working context open it through OpenOrSkip and skip with the window's own error text if that
 * fails. The missing-display test calls Open directly, because there a failure is the expected
 * result.
 */
#include "platform/render/Window.h"
#include "platform/engine/Screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <epoxy/gl.h>
#include <unistd.h>

namespace platform {
namespace {

WindowSettings SmallHidden() {
    WindowSettings s;
    s.width = 96;
    // Differs from the width, so a mix-up of the two sides fails the size checks.
    s.height = 64;
    s.hidden = true;
    s.msaaSamples = 0;
    s.vsync = false;
    return s;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
    // The environment belongs to the whole process, so a driver name set inside a test would
    // otherwise carry over to later code.
    void TearDown() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
    // opens or skips the test when this machine has no GL at all
    bool OpenOrSkip(Window& window, const WindowSettings& settings) {
        if (window.Open(settings)) return true;
        // GTEST_SKIP returns only from the function it stands in, so the helper stores the reason
        // and the test body does the skipping.
        skip_ = window.Error();
        return false;
    }
    std::string skip_;
};

TEST_F(WindowTest, OpensAContextOfTheRequestedSize) {
    Window window;
    if (!OpenOrSkip(window, SmallHidden())) GTEST_SKIP() << skip_;
    EXPECT_TRUE(window.IsOpen());
    EXPECT_TRUE(window.Error().empty());
    EXPECT_EQ(window.Size(), glm::ivec2(96, 64));
    EXPECT_EQ(window.DrawableSize(), glm::ivec2(96, 64));
    EXPECT_EQ(Screen::Width(), 96);
    EXPECT_EQ(Screen::Height(), 64);
    EXPECT_FLOAT_EQ(window.PixelDensity(), 1.f);
    EXPECT_GT(window.Dpi(), 0.f);
    // epoxy reports major * 10 + minor, so 33 means OpenGL 3.3. The call needs a current context,
    // which Open must have left in place.
    EXPECT_GE(epoxy_gl_version(), 33);
    EXPECT_NE(window.NativeWindow(), nullptr);
    window.Close();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.DrawableSize(), glm::ivec2(0, 0));
    EXPECT_TRUE(window.ReadPixels().IsEmpty());
    window.Close(); // twice is harmless
}

TEST_F(WindowTest, NoMultisamplingOnARendererThatDrawsOnTheCpuUnlessAskedFor) {
    struct Case {
        const char* renderer;
        bool software;
    };
    // The answer depends on the name alone, so no such hardware is needed. The fourth name also
    // starts with "Mesa" yet counts as hardware, so that word cannot decide it.
    for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                          Case{"Mesa X11 Software Rasterizer", true}, Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                          Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false}, Case{"AMD Radeon RX 6600 (radeonsi, navi23)", false}})
        EXPECT_EQ(Window::IsSoftwareRenderer(c.renderer), c.software) << c.renderer;

    // the machine's own renderer: multisampled on a GPU, not on the CPU unless the settings say so
    WindowSettings settings = SmallHidden();
    settings.msaaSamples = 4;
    for (bool keep : {false, true}) {
        settings.msaaOnSoftwareRenderer = keep;
        Window window;
        if (!OpenOrSkip(window, settings)) GTEST_SKIP() << skip_;
        const bool software = Window::IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        // Only software with keep false expects 0 samples. The other combinations expect more than
        // 0 rather than exactly 4, since a driver may grant a different count.
        if (software && !keep)
            EXPECT_EQ(window.MsaaSamples(), 0);
        else
            EXPECT_GT(window.MsaaSamples(), 0) << "keep " << keep;
    }
}

TEST_F(WindowTest, OpeningWithNoDisplayFailsWithAReason) {
    // a video driver that does not exist stands in for a machine with no display at all
    for (const char* driver : {"no-such-driver", "x11"}) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        const char* display = std::getenv("DISPLAY");
        // Copied before unsetenv, which may invalidate the pointer from getenv. Afterwards the
        // pointer serves only to tell whether the variable was set.
        const std::string savedDisplay = display ? display : "";
        unsetenv("DISPLAY");
        Window window;
        EXPECT_FALSE(window.Open(SmallHidden())) << driver;
        EXPECT_FALSE(window.IsOpen());
        EXPECT_FALSE(window.Error().empty()) << driver;
        if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
    }
}

TEST_F(WindowTest, OpeningTwiceIsRefused) {
    Window window;
    if (!OpenOrSkip(window, SmallHidden())) GTEST_SKIP() << skip_;
    // A refused second Open reports an error but must leave the first window open.
    EXPECT_FALSE(window.Open(SmallHidden()));
    EXPECT_EQ(window.Error(), "the window is already open");
    EXPECT_TRUE(window.IsOpen());
}

TEST_F(WindowTest, ResizesAndTogglesFullscreen) {
    Window window;
    if (!OpenOrSkip(window, SmallHidden())) GTEST_SKIP() << skip_;
    window.SetSize(1, 1);
    EXPECT_EQ(window.DrawableSize(), glm::ivec2(1, 1));
    window.SetSize(0, -5); // clamped, never zero
    EXPECT_EQ(window.DrawableSize(), glm::ivec2(1, 1));
    window.SetSize(1200, 40);
    EXPECT_EQ(window.DrawableSize(), glm::ivec2(1200, 40));
    // the engine's Screen follows the drawable
    EXPECT_EQ(Screen::Width(), 1200);
    EXPECT_EQ(Screen::Height(), 40);

    ASSERT_TRUE(window.SetFullscreen(true));
    EXPECT_TRUE(window.IsFullscreen());
    ASSERT_TRUE(window.SetFullscreen(false));
    EXPECT_FALSE(window.IsFullscreen());
}

TEST_F(WindowTest, ScreenshotRoundTripsThroughPng) {
    Window window;
    if (!OpenOrSkip(window, SmallHidden())) GTEST_SKIP() << skip_;
    glClearColor(1.f, 0.5f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    const Image shot = window.ReadPixels();
    ASSERT_EQ(shot.Width(), 96);
    ASSERT_EQ(shot.Height(), 64);
    const Rgba8 p = shot.Pixel(10, 10);
    EXPECT_EQ(p.r, 255);
    // 0.5 * 255 is 127.5, which may be stored as 127 or 128.
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_EQ(p.b, 0);
    EXPECT_EQ(p.a, 255);

    // The process id keeps test runs in parallel from sharing one file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("knockabout_window_shot-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    ASSERT_TRUE(window.SaveScreenshotPng(path));
    const Image loaded = Image::LoadFile(path);
    // Removed before the checks below, because a failed ASSERT leaves the test at once.
    std::remove(path.c_str());
    ASSERT_EQ(loaded.Width(), 96);
    // PNG is lossless and nothing was drawn in between, so the bytes must match exactly.
    EXPECT_EQ(loaded.Bytes(), shot.Bytes());
    // a folder that does not exist cannot take the file
    EXPECT_FALSE(window.SaveScreenshotPng("/no/such/folder/shot.png"));
}

TEST_F(WindowTest, FramesSwappedInARowEachShowTheirOwnDrawingAndCloseCleanly) {
    // every swap waits for the frame before it; the frames still come out whole and in order,
    // and the wait left pending at the last swap goes with the window
    const float reds[] = {0.f, 1.f, 0.f, 1.f, 0.5f};
    // The second round opens a new window after the first closed with its last swap still pending.
    for (int round = 0; round < 2; ++round) {
        Window window;
        if (!OpenOrSkip(window, SmallHidden())) GTEST_SKIP() << skip_;
        for (float red : reds) {
            glClearColor(red, 0.f, 1.f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT);
            // Read before the swap, since the back buffer's contents are undefined after it.
            const Rgba8 p = window.ReadPixels().Pixel(5, 5);
            EXPECT_NEAR(p.r, static_cast<int>(red * 255.f + 0.5f), 1) << "red " << red;
            EXPECT_EQ(p.b, 255);
            window.SwapBuffers();
        }
        // Must come before Close, as glGetError needs a current context.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        window.Close();
        EXPECT_FALSE(window.IsOpen());
    }
}

} // namespace
} // namespace platform
