// CPU cost per frame of the arena scene (about 300 primitives, shadows, fog, a sky gradient)
// through the null renderer and through the GL renderer on an offscreen window.
// Prints Google Benchmark's JSON unless another --benchmark_format is given;
// `render_bench --screenshot=FILE` also writes the GL frame to a PNG before timing.

#include "ArenaScene.h"

#include "platform/engine/Log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

namespace platform::bench {
namespace {

constexpr int WIDTH = 540;  // the game's default portrait window
constexpr int HEIGHT = 960;

struct GlSetup {
    Window window;
    std::unique_ptr<GlRenderer> renderer;
    std::string error;
};

GlSetup* OpenGl() {
    static GlSetup* setup = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto* s = new GlSetup;
        WindowSettings settings;
        settings.width = WIDTH;
        settings.height = HEIGHT;
        settings.hidden = true;
        settings.vsync = false;
        if (!s->window.Open(settings)) {
            s->error = s->window.Error();
            return s;
        }
        s->renderer = std::make_unique<GlRenderer>(s->window);
        if (!s->renderer->Initialize()) {
            s->error = s->renderer->Error();
            s->renderer.reset();
        }
        return s;
    }();
    return setup;
}

ParticleSystem MakeSparks() {
    ParticleSettings s;
    s.burstCount = 40;
    s.maxParticles = 64;
    s.spreadAngle = 70.f;
    s.lifetimeMin = s.lifetimeMax = 1e6f; // stays alive for the whole run
    s.gravity = {0, 0, 0};
    ParticleSystem sparks(s);
    sparks.SetPosition({0, 1.2f, 0});
    sparks.Play();
    sparks.Simulate(0.1f);
    return sparks;
}

void BM_NullRendererFrame(benchmark::State& state) {
    RenderScene scene = BuildArena();
    ParticleSystem sparks = MakeSparks();
    scene.particles.push_back({&sparks, 0});
    NullRenderer renderer(WIDTH, HEIGHT);
    const RenderCamera camera = ArenaCamera();
    for (auto _ : state) {
        renderer.BeginFrame();
        renderer.Render(camera, scene);
        benchmark::DoNotOptimize(renderer.Stats().drawCalls);
    }
    state.counters["primitives"] = static_cast<double>(scene.meshes.size());
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
}
BENCHMARK(BM_NullRendererFrame)->Unit(benchmark::kMicrosecond);

// submission only: what the game thread spends issuing the frame
void BM_GlRendererSubmit(benchmark::State& state) {
    GlSetup* gl = OpenGl();
    if (!gl->renderer) {
        state.SkipWithError(("no GL: " + gl->error).c_str());
        return;
    }
    RenderScene scene = BuildArena();
    ParticleSystem sparks = MakeSparks();
    scene.particles.push_back({&sparks, 0});
    const RenderCamera camera = ArenaCamera();
    for (auto _ : state) {
        gl->renderer->BeginFrame();
        gl->renderer->Render(camera, scene);
        state.PauseTiming();
        glFinish(); // the software rasteriser's work is timed below, not here
        state.ResumeTiming();
    }
    state.counters["primitives"] = static_cast<double>(scene.meshes.size());
    state.counters["draw_calls"] = gl->renderer->Stats().drawCalls;
}
BENCHMARK(BM_GlRendererSubmit)->Unit(benchmark::kMicrosecond);

// the whole frame on llvmpipe (rasterising on the CPU's threads), wall-clock time
void BM_GlRendererFullFrame(benchmark::State& state) {
    GlSetup* gl = OpenGl();
    if (!gl->renderer) {
        state.SkipWithError(("no GL: " + gl->error).c_str());
        return;
    }
    RenderScene scene = BuildArena();
    ParticleSystem sparks = MakeSparks();
    scene.particles.push_back({&sparks, 0});
    const RenderCamera camera = ArenaCamera();
    for (auto _ : state) {
        gl->renderer->BeginFrame();
        gl->renderer->Render(camera, scene);
        gl->window.SwapBuffers();
        glFinish();
    }
    state.counters["primitives"] = static_cast<double>(scene.meshes.size());
}
BENCHMARK(BM_GlRendererFullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int WriteScreenshot(const std::string& path) {
    GlSetup* gl = OpenGl();
    if (!gl->renderer) {
        std::fprintf(stderr, "render_bench: no GL: %s\n", gl->error.c_str());
        return 1;
    }
    RenderScene scene = BuildArena();
    ParticleSystem sparks = MakeSparks();
    scene.particles.push_back({&sparks, 0});
    gl->renderer->BeginFrame();
    gl->renderer->Render(ArenaCamera(), scene);
    const bool ok = gl->window.SaveScreenshotPng(path);
    std::fprintf(stderr, "render_bench: %s %s (%d primitives, %d draw calls)\n", ok ? "wrote" : "could not write",
                 path.c_str(), static_cast<int>(scene.meshes.size()), gl->renderer->Stats().drawCalls);
    return ok ? 0 : 1;
}

} // namespace
} // namespace platform::bench

int main(int argc, char** argv) {
    platform::Log::SetConsoleLevel(platform::LogLevel::Warning);
    // take our own flag out before Google Benchmark sees the rest
    std::vector<char*> args;
    std::string screenshot;
    std::string json = "--benchmark_format=json";
    bool hasFormat = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screenshot=", 13) == 0) {
            screenshot = argv[i] + 13;
            continue;
        }
        hasFormat |= std::strncmp(argv[i], "--benchmark_format", 18) == 0;
        args.push_back(argv[i]);
    }
    if (!hasFormat) args.push_back(json.data());
    if (!screenshot.empty()) {
        const int rc = platform::bench::WriteScreenshot(screenshot);
        if (rc != 0) return rc;
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
