// Start-up times, headless: from nothing to the first interactive home frame (world, systems,
// templates and scenes registered, the start-up and home scenes loaded, one frame stepped), and
// from a tap on the start control to the first frame of the gameplay screen.
// Targets: under 1 s and under 150 ms. Prints JSON.

#include "bench/support/JsonBenchMain.h"
#include "content/Content.h"
#include "core/GameLayers.h"
#include "match/Gameplay.h"
#include "platform/host/Host.h"
#include "platform/host/HostSystem.h"
#include "platform/host/ScriptedHost.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/Store.h"
#include "platform/store/StoreSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Ui.h"
#include "platform/web/WebSystem.h"
#include "services/SDKRoot.h"
#include "services/SdkSettings.h"
#include "ui/Home.h"

#include <chrono>
#include <memory>

using namespace platform;

namespace {

constexpr float DT = 1.f / 60.f;
// Frames a start may take before the run counts as broken.
constexpr int MAX_START_FRAMES = 120;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The game as its start-up builds it, without a window: the render system draws nowhere.
struct HeadlessGame {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<World> world;

    HeadlessGame() {
        world = std::make_unique<World>(clock);
        world->GetSystem<StoreSystem>();
        world->GetSystem<TweenSystem>();
        world->GetSystem<UiEventSystem>();
        world->GetSystem<InputSystem>();
        world->GetSystem<RenderSystem>();
        world->GetSystem<HostSystem>();
        world->GetSystem<WebSystem>();
        GameLayers::Register();
        RegisterTemplates();
        RegisterScenes();
        StartScenes(*world, "");
        SDKRoot::EnsureRoot(Resources::LoadTemplate("SDKRoot"));
        world->Step(DT);
    }
    ~HeadlessGame() {
        world->Quit();
        world.reset();
        Resources::UnloadTemplates();
        Store::DeleteAll();
    }
};

// A fresh store, settings and scripted host for every run, as on a first start.
void FreshRun() {
    Log::SetConsoleEnabled(false);
    Store::DeleteAll();
    SdkSettings::SetCurrent(SdkSettings{});
    Host::Set(std::make_unique<ScriptedHost>());
}

void BM_StartupToFirstHomeFrame(benchmark::State& state) {
    bool first = true;
    for (auto _ : state) {
        FreshRun();
        auto start = Clock::now();
        auto game = std::make_unique<HeadlessGame>();
        const double seconds = SecondsSince(start);
        if (!FindObjectOfType<Home>()) {
            state.SkipWithError("no home screen after start-up");
            break;
        }
        state.SetIterationTime(seconds);
        // the first start of the process also reads the catalogues and assets from disk
        if (first) state.counters["first_start_ms"] = seconds * 1e3;
        first = false;
        game.reset();
    }
    Host::Set(nullptr);
}
BENCHMARK(BM_StartupToFirstHomeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartToFirstGameplayFrame(benchmark::State& state) {
    for (auto _ : state) {
        FreshRun();
        auto game = std::make_unique<HeadlessGame>();
        Home* home = FindObjectOfType<Home>();
        if (!home || !home->startButton) {
            state.SkipWithError("no start control on the home screen");
            break;
        }
        auto start = Clock::now();
        home->startButton->Press();
        int frames = 0;
        while (!Gameplay::Instance() && frames < MAX_START_FRAMES) {
            game->world->Step(DT);
            ++frames;
        }
        game->world->Step(DT); // the gameplay screen's first frame
        const double seconds = SecondsSince(start);
        if (!Gameplay::Instance()) {
            state.SkipWithError("the start control did not bring up the gameplay screen");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["frames"] = frames + 1;
        game.reset();
    }
    Host::Set(nullptr);
}
BENCHMARK(BM_StartToFirstGameplayFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) { return RunBenchmarksAsJson(argc, argv); }
