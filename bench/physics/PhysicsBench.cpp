// Step cost of the physics world with ragdoll-like rigs (eleven jointed bodies with servo
// drives, standing on a floor), and of the queries fighters run every step. Prints JSON unless
// another --benchmark_format is given.

#include "bench/support/JsonBenchMain.h"
#include "platform/physics/internal/PhysicsState.h"
#include "tests/platform/physics/PhysicsScenes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr float DT = 0.02f;

/// A floor with `count` rigs two metres apart, their drives swaying every step as an animated
/// pose would, settled for a second before timing starts. Pinned rigs stand as live fighters do;
/// limp ones collapse and lie on the floor, touching it with every limb.
struct RigScene {
    PhysicsWorld world;
    std::vector<physics_scenes::Rig> rigs;
    int step = 0;
    bool pinned = true;

    explicit RigScene(int count, int iterations = 10, bool pin = true) : pinned(pin) {
        world.SetSolverIterations(iterations);
        physics_scenes::AddFloor(world);
        for (int i = 0; i < count; ++i)
            rigs.push_back(physics_scenes::AddRig(
                world, {2.f * static_cast<float>(i % 4), 0, 2.f * static_cast<float>(i / 4)}));
        world.SetPreStepCallback([this](float) {
            float phase = 0.2f * static_cast<float>(step);
            for (const physics_scenes::Rig& rig : rigs) {
                if (pinned) physics_scenes::PinRig(world, rig);
                for (size_t j = 0; j < rig.joints.size(); ++j)
                    world.Joint(rig.joints[j])
                        .SetTargetRotation(
                            Quat::AngleAxis(15.f * std::sin(phase + static_cast<float>(j)), {1, 0, 0}));
            }
        });
        for (int i = 0; i < 50; ++i)
            Step();
    }
    void Step() {
        world.Step(DT);
        ++step;
    }
};

void BM_StepRigs(benchmark::State& state) {
    RigScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
    for (auto _ : state)
        scene.Step();
    state.counters["bodies"] = static_cast<double>(scene.world.BodyCount());
    float pelvis = 0;
    for (const physics_scenes::Rig& rig : scene.rigs)
        pelvis += scene.world.Body(rig.bodies[0]).Position().y;
    state.counters["pelvis_height_m"] = pelvis / static_cast<float>(scene.rigs.size());
    state.counters["seconds_per_rig"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepRigs)
    ->ArgNames({"rigs", "iterations", "pinned"})
    ->Args({1, 10, 1})
    ->Args({4, 10, 1})
    ->Args({8, 10, 1})
    ->Args({16, 10, 1})
    ->Args({8, 20, 1})
    ->Args({1, 10, 0})
    ->Args({8, 10, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_OverlapSphereAmongRigs(benchmark::State& state) {
    RigScene scene(8);
    uint32_t mask = ALL_LAYERS;
    size_t found = 0;
    for (auto _ : state) {
        auto hits = scene.world.OverlapSphere({0, 0.5f + 1.f, 0}, 1.f, mask);
        found = hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_OverlapSphereAmongRigs)->Unit(benchmark::kMicrosecond);

void BM_CapsuleCastAmongRigs(benchmark::State& state) {
    RigScene scene(8);
    for (auto _ : state) {
        auto hit = scene.world.CapsuleCast({-1, 0.31f, 1}, {-1, 1.51f, 1}, 0.3f, {1, 0, 0}, 10.f);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_CapsuleCastAmongRigs)->Unit(benchmark::kMicrosecond);

/// The walking body's sweeps that look only at the level's layer, among rigs on a layer of their
/// own (as ragdoll limbs are): the ground probe down onto the floor (direction 0), and a step's
/// slide along it a centimetre above (direction 1); through the per-layer query trees (trees 1)
/// or through Bullet's broadphase, which holds every limb (trees 0).
void BM_LevelCapsuleCastAmongRigs(benchmark::State& state) {
    const bool along = state.range(0) != 0;
    constexpr int RIG_LAYER = 9;
    PhysicsWorld world;
    physics_scenes::AddFloor(world);
    for (int i = 0; i < 8; ++i)
        physics_scenes::AddRig(world, {2.f * static_cast<float>(i % 4), 0, 2.f * static_cast<float>(i / 4)},
                               RIG_LAYER);
    for (int i = 0; i < 50; ++i)
        world.Step(DT);
    world.State().useLayerTrees = state.range(1) != 0;
    QueryFilter filter;
    filter.layerMask = 1u << 0;
    bool hit = false;
    for (auto _ : state) {
        auto h = along ? world.CapsuleCast({2, 0.31f, 0.5f}, {2, 1.51f, 0.5f}, 0.3f, {1, 0, 0}, 0.1f, filter)
                       : world.CapsuleCast({2, 0.32f, 0.5f}, {2, 1.52f, 0.5f}, 0.3f, {0, -1, 0}, 0.1f, filter);
        hit = h.has_value();
        benchmark::DoNotOptimize(h);
    }
    state.counters["hit"] = hit ? 1 : 0;
}
BENCHMARK(BM_LevelCapsuleCastAmongRigs)
    ->ArgNames({"along", "trees"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksAsJson(argc, argv);
}
