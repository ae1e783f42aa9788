// Costs of the key-value store and the JSON utility on the paths the game takes: a batch of
// writes flushed in one transaction, and the player record serialised, stored and saved.
// Run with --benchmark_format=json for machine-readable output.

#include "platform/engine/Log.h"
#include "platform/store/JsonUtility.h"
#include "platform/store/Store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The eight-field player record the profile stores under "user.dat".
struct PlayerRecord {
    bool vip = false;
    bool firstOpen = true;
    bool rateShowed = false;
    int coins = 0;
    int gem = 0;
    int level = 1;
    int keyAmount = 0;
    std::string playerName = "Player";
};
PLATFORM_JSON_RECORD(PlayerRecord, vip, firstOpen, rateShowed, coins, gem, level, keyAmount, playerName)

// A store file in a fresh temporary folder, open for the life of the object.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "store-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        platform::Log::SetConsoleEnabled(false);
        platform::Store::Open(folder_ / "prefs.db");
    }
    ~BenchStore() {
        platform::Store::Close();
        std::filesystem::remove_all(folder_);
    }

private:
    std::filesystem::path folder_;
};

std::vector<std::string> MakeKeys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back("PLAY_COUNT_PREFIX_outfit" + std::to_string(i));
    return keys;
}

// 1,000 int keys changed, then one Save() writes them in a single transaction.
void BM_SetAndFlush1000Keys(benchmark::State& state) {
    BenchStore store;
    const std::vector<std::string> keys = MakeKeys(1000);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (const std::string& key : keys)
            platform::Store::SetInt(key, round);
        if (!platform::Store::Save()) state.SkipWithError("Save failed");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_SetAndFlush1000Keys)->Unit(benchmark::kMillisecond);

// The profile's write: the record to JSON, stored as a string, saved at once.
void BM_RecordToJsonStoreAndSave(benchmark::State& state) {
    BenchStore store;
    PlayerRecord record;
    record.playerName = "拳手 Player 42";
    for (auto _ : state) {
        ++record.coins;
        platform::Store::SetString("user.dat", platform::JsonUtility::ToJson(record));
        if (!platform::Store::Save()) state.SkipWithError("Save failed");
    }
}
BENCHMARK(BM_RecordToJsonStoreAndSave)->Unit(benchmark::kMicrosecond);

// The two halves of the above without the disk: serialising and reading the record.
void BM_RecordToJson(benchmark::State& state) {
    PlayerRecord record;
    for (auto _ : state) {
        ++record.coins;
        benchmark::DoNotOptimize(platform::JsonUtility::ToJson(record));
    }
}
BENCHMARK(BM_RecordToJson)->Unit(benchmark::kMicrosecond);

void BM_RecordFromJson(benchmark::State& state) {
    const std::string text = platform::JsonUtility::ToJson(PlayerRecord{});
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::JsonUtility::FromJson<PlayerRecord>(text));
}
BENCHMARK(BM_RecordFromJson)->Unit(benchmark::kMicrosecond);

// A per-frame read of a switch, as the sound manager does for every effect.
void BM_GetInt(benchmark::State& state) {
    BenchStore store;
    platform::Store::SetInt("SoundOn", 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Store::GetInt("SoundOn", 1));
}
BENCHMARK(BM_GetInt);

// Update() with nothing to write: the cost the game loop pays every frame.
void BM_UpdateWithNothingToWrite(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state)
        platform::Store::Update();
}
BENCHMARK(BM_UpdateWithNothingToWrite);

} // namespace

BENCHMARK_MAIN();
