#include "app/GameApp.h"

#include "app/GameEvents.h"
#include "app/SpriteResolver.h"
#include "content/Content.h"
#include "core/GameDebug.h"
#include "core/GameLayers.h"
#include "core/SceneMaster.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/device/Device.h"
#include "platform/gui/GuiLayer.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/Host.h"
#include "platform/host/HostSystem.h"
#include "platform/web/WebSystem.h"
#include "services/SDKRoot.h"
#include "services/SdkSettings.h"
#include "platform/input/Input.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/render/WindowSdl.h"
#include "platform/store/Store.h"
#include "platform/store/StoreSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiGlBackend.h"
#include "platform/ui/UiRenderer.h"
#include "ui/ToastBubble.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

using namespace platform;

namespace {

// The background behind screens that draw no 3D world: the sky colour of the menus.
constexpr Color MENU_BACKGROUND = Color::Hex(0x2b3a67);
// Game time of one recorded frame.
constexpr float RECORDING_FRAME_SECONDS = 1.f / 60.f;

bool HasDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int RunFrames(platform::Window& window, const GameOptions& options);

// Screens are designed upright; on a wider screen they scale to fit the height instead of the
// width, so nothing falls off the bottom in landscape.
void FitCanvases(Vector2 screen) {
    for (Canvas* canvas : Canvas::RootCanvases()) {
        Vector2 reference = canvas->ReferenceResolution();
        bool wider = screen.x * reference.y > reference.x * screen.y;
        canvas->SetMatchWidthOrHeight(wider ? 1.f : 0.f);
        canvas->SetScreenSize(screen);
    }
}

} // namespace

int RunGame(const GameOptions& options) {
    DesktopHostSettings hostSettings;
    std::string hostError;
    if (!MakeDesktopHostSettings(options.host, hostSettings, &hostError)) {
        std::cerr << "knockabout: " << hostError << "\n";
        return 2;
    }
    if (!HasDisplay()) {
        std::cerr << "knockabout: no display found; to run without one set SDL_VIDEODRIVER=offscreen\n";
        return 1;
    }

    // Saves first: everything after this may read the player's data.
    Application::SetPersistentDataPath(options.dataDir.string());
    Store::Open(options.dataDir / "prefs.db");
    SdkSettings::SetCurrent(SdkSettings::Load(SdkSettings::DefaultPath(), options.conversionUrl));

    Window window;
    WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen;
    if (!window.Open(settings)) {
        std::cerr << "knockabout: cannot open a window: " << window.Error() << "\n";
        Store::Close();
        return 1;
    }
    // The desktop stands in for the mini-game host: adverts and the sidebar show on screen.
    Host::Set(std::make_unique<DesktopHost>(hostSettings));
    int code = RunFrames(window, options);
    Host::Set(nullptr);
    Store::Close();
    Audio::Close();
    window.Close();
    return code;
}

namespace {

int RunFrames(Window& window, const GameOptions& options) {
    // Everything holding GL objects lives in here, so it goes before the window's context.
    GlRenderer renderer(window);
    if (!renderer.Initialize()) {
        std::cerr << "knockabout: the graphics driver refused: " << renderer.Error() << "\n";
        return 1;
    }
    UiRenderer uiRenderer;
    PictureCache pictures; // goes before the GL context, as everything here
    uiRenderer.SetSpriteResolver(
        [&renderer, &pictures](const std::string& sprite) { return ResolveSprite(renderer, sprite, &pictures); });
    UiGlBackend uiBackend(uiRenderer);
    GuiLayer gui;
    gui.Initialize(GetSdlWindow(window), GetSdlGlContext(window));
    Audio::Open();

    {
        // A run with a frame count is a recording: each frame is 1/60 s of game time however
        // long it takes to draw, so screenshots show the same moment on every machine.
        auto recordingClock = options.frames > 0 ? std::make_shared<ManualClock>() : nullptr;
        World world(recordingClock);
        world.GetSystem<StoreSystem>();
        world.GetSystem<TweenSystem>();
        world.GetSystem<UiEventSystem>();
        InputSystem& input = world.GetSystem<InputSystem>();
        world.GetSystem<RenderSystem>().SetRenderer(&renderer);
        world.GetSystem<HostSystem>();
        world.GetSystem<WebSystem>();

        GameLayers::Register();
        RegisterTemplates();
        RegisterScenes();
        if (!StartScenes(world, options.scene)) {
            std::cerr << "knockabout: no scene named '" << options.scene << "'\n";
            return 2;
        }
        if (GameDebug* overlay = FindObjectOfType<GameDebug>()) overlay->debug = options.debugOverlay;
        // The SDK root starts the platform SDK layer at start-up, so an advert request never
        // meets an unset SDK (the home screen's sidebar bar makes one too when none exists).
        SDKRoot::EnsureRoot(Resources::LoadTemplate("SDKRoot"));
        Device::SetToastPresenter(ToastBubble::Show);

        GameEvents events(window, input, gui);
        int frame = 0;
        while (!Application::IsQuitRequested()) {
            double frameStart = SystemClock().Now();
            events.Pump();
            Vector2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
            FitCanvases(screen);
            world.GetSystem<UiEventSystem>().SetScreenSize(screen);
            if (recordingClock)
                world.Step(RECORDING_FRAME_SECONDS);
            else
                world.Step();

            // The world, then the UI over it.
            glm::ivec2 drawable = window.DrawableSize();
            glViewport(0, 0, drawable.x, drawable.y);
            glClearColor(MENU_BACKGROUND.r, MENU_BACKGROUND.g, MENU_BACKGROUND.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            world.GetSystem<RenderSystem>().Render();
            FitCanvases(Vector2(drawable));
            uiRenderer.BuildDrawData(Vector2(drawable));
            uiBackend.Render(Vector2(drawable));
            gui.Render(Vector2(drawable));

            ++frame;
            bool last = options.frames > 0 && frame >= options.frames;
            if (last && !options.screenshot.empty()) {
                if (window.SaveScreenshotPng(options.screenshot))
                    Log::Info("APP: screenshot written to " + options.screenshot);
            }
            window.SwapBuffers();
            if (last) Application::Quit();

            // Pace to the target frame rate when the display does not.
            int fps = Application::TargetFrameRate();
            if (fps > 0 && !recordingClock) {
                double left = 1.0 / fps - (SystemClock().Now() - frameStart);
                if (left > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(left));
            }
        }
        world.Quit();
        Device::SetToastPresenter(nullptr);
    }
    return 0;
}

} // namespace
