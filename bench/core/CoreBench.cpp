// Costs of the core services on the main thread: one bus post to ten listeners, and one profile
// record save (serialise and store). Run with --benchmark_format=json.

#include "core/EventManager.h"
#include "core/Profile.h"
#include "platform/store/Store.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

using namespace platform;

namespace {

class Sink : public Component {
    PLATFORM_COMPONENT(Sink)
    int hits = 0;
    void OnCoin(GameEvent, Component*, const std::any&) { ++hits; }
};

void BM_EventBusPostTenListeners(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    auto clock = std::make_shared<ManualClock>();
    World world(clock);
    EventManager* bus = EventManager::Instance();
    std::vector<Sink*> sinks;
    for (int i = 0; i < 10; ++i) {
        sinks.push_back(GameObject::Create("Sink")->AddComponent<Sink>());
        bus->AddListener(GameEvent::OnCoinChange, {sinks.back(), &Sink::OnCoin});
    }
    for (auto _ : state) bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    benchmark::DoNotOptimize(sinks[0]->hits);
}
BENCHMARK(BM_EventBusPostTenListeners);

void BM_ProfileSave(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    auto dir = std::filesystem::temp_directory_path() / ("kb-bench-profile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Store::Open(dir / "prefs.db");
    auto clock = std::make_shared<ManualClock>();
    {
        World world(clock);
        Profile* profile = Profile::Instance();
        int coins = 0;
        // One save as the game does it: serialise, store, and flush to the database.
        for (auto _ : state) {
            profile->data.coins = ++coins;
            profile->SaveData();
            Store::Save();
        }
    }
    Store::Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
