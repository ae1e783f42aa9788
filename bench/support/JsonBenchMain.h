#pragma once
// The main of the benchmark programs: Google Benchmark printing JSON unless the command line
// asks for another format, so that runs can be compared by tools.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

/// Runs the registered benchmarks; returns the process exit code.
inline int RunBenchmarksAsJson(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string json = "--benchmark_format=json";
    bool hasFormat = false;
    for (int i = 1; i < argc; ++i) hasFormat |= std::string(argv[i]).rfind("--benchmark_format", 0) == 0;
    if (!hasFormat) args.push_back(json.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
