// Cost of active ragdolls: one 50 Hz frame of a world with 1, 4 or 8 fighters (16 muscles
// each, pinned and driven toward an animated pose that swings the arms and legs, or lying limp
// after a knock-out), divided by the number of fighters; with and without continuous collision
// detection on the limbs. The frame includes the pins, the
// drives, the physics step and the puppet behaviour. Prints JSON unless another
// --benchmark_format is given.

#include "bench/support/JsonBenchMain.h"
#include "tests/platform/ragdoll/RagdollScene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace ragdoll_scene;

namespace {

constexpr float DT = 0.02f;

/// A floor with fighters two metres apart, settled for a second before timing starts.
struct FighterScene {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    World world{clock};
    std::vector<Fighter> fighters;
    int step = 0;

    FighterScene(int count, bool limp, bool continuousLimbs) {
        RagdollSettings settings;
        settings.continuousLimbs = continuousLimbs;
        Log::SetConsoleEnabled(false);
        AddFloor();
        for (int i = 0; i < count; ++i)
            fighters.push_back(
                AddFighter({2.f * static_cast<float>(i % 4), 0, 2.f * static_cast<float>(i / 4)},
                           "Fighter" + std::to_string(i), settings));
        if (limp)
            for (Fighter& f : fighters) {
                f.puppet->SetCanGetUp(false);
                f.puppet->Unpin();
            }
        for (int i = 0; i < 50; ++i)
            Step();
    }
    /// One frame, with the arms and legs swinging as a walk would swing them.
    void Step() {
        float swing = 30.f * std::sin(0.3f * static_cast<float>(step));
        for (Fighter& f : fighters) {
            f.Bone(HumanoidBone::LeftUpperArm)->SetLocalRotation(Quat::AngleAxis(swing, {1, 0, 0}));
            f.Bone(HumanoidBone::RightUpperArm)->SetLocalRotation(Quat::AngleAxis(-swing, {1, 0, 0}));
            f.Bone(HumanoidBone::LeftUpperLeg)->SetLocalRotation(Quat::AngleAxis(-0.5f * swing, {1, 0, 0}));
            f.Bone(HumanoidBone::RightUpperLeg)->SetLocalRotation(Quat::AngleAxis(0.5f * swing, {1, 0, 0}));
        }
        world.Step(DT);
        ++step;
    }
};

void BM_RagdollFrame(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    FighterScene scene(count, state.range(1) != 0, state.range(2) != 0);
    for (auto _ : state)
        scene.Step();
    int standing = 0;
    for (const Fighter& f : scene.fighters)
        standing += f.puppet->IsStanding() ? 1 : 0;
    state.counters["standing"] = standing;
    state.counters["us_per_ragdoll"] =
        benchmark::Counter(static_cast<double>(count) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RagdollFrame)
    ->ArgNames({"fighters", "limp", "ccd"})
    ->Args({1, 0, 1})
    ->Args({4, 0, 1})
    ->Args({8, 0, 1})
    ->Args({8, 1, 1})
    ->Args({8, 0, 0})
    ->Args({8, 1, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksAsJson(argc, argv);
}
