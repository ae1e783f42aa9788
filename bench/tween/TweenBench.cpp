// The cost of the tween update: one frame of 1,000 running tweens (floats through a getter and
// a setter, and transform moves), and the churn of starting and finishing 1,000 tweens.
// Prints Google Benchmark's JSON unless another --benchmark_format is given.

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr float FRAME = 1.f / 60.f;

// A headless world on a manual clock with the console quiet.
struct BenchWorld {
    BenchWorld() {
        Log::SetConsoleEnabled(false);
        world = std::make_unique<World>(std::make_shared<ManualClock>());
        world->Step(FRAME);
    }
    ~BenchWorld() { Log::SetConsoleEnabled(true); }
    std::unique_ptr<World> world;
};

// Endless yo-yo float tweens: the per-frame cost of tweens that never end.
void BM_FloatTweensFrame(benchmark::State& state) {
    BenchWorld bench;
    const int count = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(count), 0.f);
    for (float& v : values)
        Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    TweenSystem& system = bench.world->GetSystem<TweenSystem>();
    for (auto _ : state) {
        system.Frame(FRAME);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["tweens"] = static_cast<double>(system.ActiveCount());
}
BENCHMARK(BM_FloatTweensFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Endless world-position moves of objects under a parent: includes the transform maths.
void BM_TransformMovesFrame(benchmark::State& state) {
    BenchWorld bench;
    const int count = static_cast<int>(state.range(0));
    GameObject* root = GameObject::Create("Root");
    for (int i = 0; i < count; ++i) {
        Transform* t = root->AddChild("Icon" + std::to_string(i))->GetTransform();
        Tween::Move(t, {static_cast<float>(i), 1.f, 0.f}, 0.6f).SetLoops(-1, LoopType::Yoyo);
    }
    TweenSystem& system = bench.world->GetSystem<TweenSystem>();
    for (auto _ : state)
        system.Frame(FRAME);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["tweens"] = static_cast<double>(system.ActiveCount());
}
BENCHMARK(BM_TransformMovesFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Starting 1,000 short tweens and running the frame that finishes them all.
void BM_StartAndFinish(benchmark::State& state) {
    BenchWorld bench;
    const int count = static_cast<int>(state.range(0));
    float value = 0;
    int completed = 0;
    TweenSystem& system = bench.world->GetSystem<TweenSystem>();
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            Tween::To([&value] { return value; }, [&value](float x) { value = x; }, 1.f, 0.01f)
                .OnComplete([&completed] { ++completed; });
        system.Frame(FRAME);
    }
    benchmark::DoNotOptimize(value);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["completed"] = static_cast<double>(completed);
}
BENCHMARK(BM_StartAndFinish)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // JSON by default, so scripts can read the figures.
    std::vector<char*> args(argv, argv + argc);
    std::string json = "--benchmark_format=json";
    bool hasFormat = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_format", 0) == 0) hasFormat = true;
    if (!hasFormat) args.push_back(json.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
