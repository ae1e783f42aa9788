// Cost of the steering sensor: eight agents in an arena with a wall and pillars, each asking
// for its steering. A query with fresh casts runs one sphere cast per sampled direction; a
// cached one (same physics step, agent not moved) only rescores the maps. Prints JSON unless
// another --benchmark_format is given.

#include "bench/support/JsonBenchMain.h"
#include "tests/platform/steering/SteeringScenes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr float DT = 1.f / 60.f;
constexpr int AGENTS = 8;

/// A floor, a wall, six pillars and eight agents heading across the arena, each keeping apart
/// from the others.
struct ArenaScene {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    World world{clock};
    std::vector<SteeringSensor*> agents;

    explicit ArenaScene(int directions, bool obstacles = true, bool gather = false) {
        Log::SetConsoleEnabled(false);
        steering_scenes::AddFloor();
        if (obstacles) steering_scenes::AddBox("Wall", {0, 1, 0}, {4, 2, 0.4f});
        for (int i = 0; obstacles && i < 6; ++i) {
            float x = static_cast<float>(i % 3) * 3.f - 3.f, z = i < 3 ? -3.f : 3.f;
            steering_scenes::AddBox("Pillar", {x, 1, z}, {0.6f, 2, 0.6f});
        }
        SteeringSensor::Settings settings;
        settings.directionCount = directions;
        settings.gatherObstacles = gather;
        for (int i = 0; i < AGENTS; ++i) {
            float angle = 2.f * Mathf::PI * static_cast<float>(i) / AGENTS;
            Vector3 at(4.5f * std::sin(angle), 0, 4.5f * std::cos(angle));
            SteeringSensor* s = steering_scenes::AddAgent("Agent", at, settings);
            s->SetDestination(-at);
            agents.push_back(s);
        }
        for (SteeringSensor* a : agents)
            for (SteeringSensor* b : agents)
                if (a != b) a->AddSeparationAgent(b->GetTransform());
        world.Step(DT);
    }
    ~ArenaScene() { Log::SetConsoleEnabled(true); }
};

void ReportPerQuery(benchmark::State& state) {
    state.counters["us_per_query"] =
        benchmark::Counter(static_cast<double>(AGENTS) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// Every agent queries with casts redone (each nudged past the recast distance first), among
/// the obstacles or on an open floor, casting every direction or only those that pass near the
/// obstacles one overlap query gathered.
void BM_QueryFreshCasts(benchmark::State& state) {
    ArenaScene scene(static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
    float nudge = 0.06f; // just over the default recast distance
    for (auto _ : state) {
        for (SteeringSensor* s : scene.agents) {
            Transform* t = s->GetTransform();
            t->SetPosition(t->Position() + Vector3(nudge, 0, 0));
            benchmark::DoNotOptimize(s->GetSteering(s->Destination()));
        }
        nudge = -nudge;
    }
    ReportPerQuery(state);
}
BENCHMARK(BM_QueryFreshCasts)
    ->ArgNames({"directions", "obstacles", "gather"})
    ->Args({8, 1, 0})
    ->Args({16, 1, 0})
    ->Args({32, 1, 0})
    ->Args({16, 0, 0})
    ->Args({16, 1, 1})
    ->Args({16, 0, 1})
    ->Unit(benchmark::kMicrosecond);

/// Every agent queries again within the same physics step: the casts are reused.
void BM_QueryCachedCasts(benchmark::State& state) {
    ArenaScene scene(static_cast<int>(state.range(0)));
    for (SteeringSensor* s : scene.agents)
        s->GetSteering(s->Destination());
    for (auto _ : state)
        for (SteeringSensor* s : scene.agents)
            benchmark::DoNotOptimize(s->GetSteering(s->Destination()));
    ReportPerQuery(state);
}
BENCHMARK(BM_QueryCachedCasts)->ArgName("directions")->Arg(16)->Unit(benchmark::kMicrosecond);

/// A whole frame: the world's step (the sensors update themselves) and every agent walking on,
/// with casts every physics step or on a pulse of `pulse_ms` (moving 0.25 m also recasts).
void BM_FrameOfEightWalkingAgents(benchmark::State& state) {
    ArenaScene scene(16);
    for (SteeringSensor* s : scene.agents) {
        SteeringSensor::Settings settings = s->GetSettings();
        settings.senseIntervalSeconds = static_cast<float>(state.range(0)) * 1e-3f;
        if (state.range(0) > 0) settings.recastDistance = 0.25f;
        s->SetSettings(settings);
    }
    int frame = 0;
    for (auto _ : state) {
        scene.world.Step(DT);
        for (SteeringSensor* s : scene.agents)
            steering_scenes::Walk(*s, 2.5f, DT);
        // every few seconds send them back across, so the scene never settles
        if (++frame % 240 == 0)
            for (SteeringSensor* s : scene.agents)
                s->SetDestination(-s->Destination());
    }
}
BENCHMARK(BM_FrameOfEightWalkingAgents)->ArgName("pulse_ms")->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksAsJson(argc, argv);
}
