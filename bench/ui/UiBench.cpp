// CPU cost of a menu frame with 50 widgets (buttons, labels, switches, cards): the world step
// with the UI systems, building the draw data, and drawing it in an off-screen OpenGL window.
// Run with --benchmark_format=json.

#include "content/UiKit.h"
#include "platform/engine/Engine.h"
#include "platform/render/Window.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiGlBackend.h"
#include "platform/ui/UiRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace platform;

namespace {

// One size for the event system, the canvases, the renderer and the window, so that layout and
// drawing agree.
constexpr Vector2 SCREEN{540, 960};

// Ten rows of a card, a label, a button and a switch, plus ten loose labels: 50 widgets.
void BuildMenu() {
    GameObject* canvas = UiKit::MakeCanvas("Menu");
    for (int row = 0; row < 10; ++row) {
        // Rows are 170 apart, from 120 for row 0 to 1650 for row 9, which leaves 20 between cards
        // 150 tall.
        float y = 120.f + row * 170.f;
        UiKit::MakeCard(canvas, "Card", {0, y}, {1000, 150});
        UiKit::MakeLabel(canvas, "Label", "Row " + std::to_string(row), {-300, y}, {360, 100}, 48, UiKit::INK, false);
        UiKit::MakeButton(canvas, "Button", "Play", {120, y}, {300, 120});
        UiKit::MakeSwitch(canvas, "Switch", {400, y});
        UiKit::MakeLabel(canvas, "Note", "设置 settings", {0, y + 60}, {600, 40}, 32);
    }
}

struct MenuWorld {
    // Declared before the world because members are built in order and the world takes the clock.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    World world{clock};
    MenuWorld() {
        Log::SetConsoleEnabled(false);
        world.GetSystem<UiEventSystem>().SetScreenSize(SCREEN);
        world.GetSystem<TweenSystem>();
        BuildMenu();
        // Comes after BuildMenu, so the menu's canvas is there to receive the size.
        Canvas::SetScreenSizeForAll(SCREEN);
        world.Step(1.f / 60.f);
    }
};

void BM_MenuWorldStep(benchmark::State& state) {
    MenuWorld menu;
    for (auto _ : state) menu.world.Step(1.f / 60.f);
}
BENCHMARK(BM_MenuWorldStep)->Unit(benchmark::kMicrosecond);

void BM_MenuBuildDrawData(benchmark::State& state) {
    MenuWorld menu;
    UiRenderer renderer;
    // Done ahead of the loop to keep font preparation out of the timing.
    renderer.PrepareFonts();
    for (auto _ : state) {
        renderer.BuildDrawData(SCREEN);
        benchmark::DoNotOptimize(renderer.VertexCount());
    }
    // Read after the loop, so both counters describe the last frame built.
    state.counters["graphics"] = renderer.GraphicsDrawn();
    state.counters["vertices"] = renderer.VertexCount();
}
BENCHMARK(BM_MenuBuildDrawData)->Unit(benchmark::kMicrosecond);

void BM_MenuDrawOffscreenGl(benchmark::State& state) {
    // Must precede Open, which needs the driver chosen; the final 0 keeps a value already set in
    // the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    MenuWorld menu;
    Window window;
    WindowSettings settings;
    settings.width = static_cast<int>(SCREEN.x);
    settings.height = static_cast<int>(SCREEN.y);
    settings.hidden = true;
    if (!window.Open(settings)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    {
        // The inner block destroys the backend, then the renderer, before the window closes, so
        // their clean-up runs while the window is still open.
        UiRenderer renderer;
        UiGlBackend backend(renderer);
        for (auto _ : state) {
            renderer.BuildDrawData(SCREEN);
            backend.Render(SCREEN);
            // The swap is inside the loop, so its cost counts towards each frame.
            window.SwapBuffers();
        }
    }
    window.Close();
}
BENCHMARK(BM_MenuDrawOffscreenGl)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
