// Throughput of whole headless bot matches, the way `knockabout sim` plays them: one match per
// iteration (a fresh world, the arena, fighters, autopilot, play to the end or 180 s), for 2, 4
// and 8 fighters. Counters: simulated seconds per wall second (the real-time factor; targets 60x
// for 4 fighters and 30x for 8 on one core) and wall milliseconds per simulated second. Prints
// JSON unless another --benchmark_format is given.

#include "app/MatchSimulator.h"
#include "bench/support/JsonBenchMain.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_Match(benchmark::State& state) {
    int fighters = static_cast<int>(state.range(0));
    unsigned seed = 1;
    double simulated = 0, wall = 0;
    int unfinished = 0;
    for (auto _ : state) {
        SimMatchOptions options;
        options.seed = seed++;
        options.fighters = fighters;
        auto start = std::chrono::steady_clock::now();
        SimMatchReport report = MatchSimulator::Run(options);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += report.durationSeconds;
        unfinished += report.unfinished ? 1 : 0;
        benchmark::DoNotOptimize(report);
    }
    state.counters["realTimeFactor"] = wall > 0 ? simulated / wall : 0;
    state.counters["wallMsPerSimulatedSecond"] = simulated > 0 ? 1000.0 * wall / simulated : 0;
    state.counters["meanMatchSeconds"] = simulated / static_cast<double>(state.iterations());
    state.counters["unfinished"] = unfinished;
}

BENCHMARK(BM_Match)->Arg(2)->Arg(4)->Arg(8)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarksAsJson(argc, argv); }
