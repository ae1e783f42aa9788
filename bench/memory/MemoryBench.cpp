// Peak resident memory of the game in a window: the executable runs under the offscreen video
// driver and the dummy sound driver, and each run's peak (getrusage of the finished child) is
// reported as peak_rss_mb. Runs: a self-playing match at the default portrait size and at
// 1280x720, and a plain start to the home screen. Target: every run under 150 MB. Prints JSON.

#include "bench/support/JsonBenchMain.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double TARGET_MB = 150.0;

struct RunResult {
    bool ok = false;
    double peakMb = 0.0;
};

// Runs the game with these arguments in a fresh data folder; the peak resident size of that run.
RunResult RunGame(const std::vector<std::string>& extra) {
    namespace fs = std::filesystem;
    const fs::path dataDir = fs::temp_directory_path() / ("knockabout-memory-bench-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    std::vector<std::string> args{KNOCKABOUT_EXE, "--data-dir", dataDir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // the game's log is not the bench's output
        if (FILE* devNull = std::freopen("/dev/null", "w", stdout)) (void)devNull;
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    const pid_t done = ::wait4(child, &status, 0, &usage);
    fs::remove_all(dataDir);
    RunResult result;
    result.ok = done == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return result;
}

void ReportRun(benchmark::State& state, const std::vector<std::string>& args) {
    RunResult run;
    for (auto _ : state) {
        run = RunGame(args);
        if (!run.ok) {
            state.SkipWithError("the game did not run to its last frame");
            return;
        }
    }
    state.counters["peak_rss_mb"] = run.peakMb;
    state.counters["target_mb"] = TARGET_MB;
    state.counters["under_target"] = run.peakMb < TARGET_MB ? 1.0 : 0.0;
}

void BM_WindowedMatchPortrait(benchmark::State& state) {
    ReportRun(state, {"--scene", "Gameplay", "--autoplay", "--frames", std::to_string(state.range(0))});
}
BENCHMARK(BM_WindowedMatchPortrait)->Arg(120)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_WindowedMatch1280x720(benchmark::State& state) {
    ReportRun(state, {"--scene", "Gameplay", "--autoplay", "--size", "1280x720", "--frames",
                      std::to_string(state.range(0))});
}
BENCHMARK(BM_WindowedMatch1280x720)->Arg(120)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_StartToHome(benchmark::State& state) {
    ReportRun(state, {"--frames", std::to_string(state.range(0))});
}
BENCHMARK(BM_StartToHome)->Arg(120)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunBenchmarksAsJson(argc, argv); }
