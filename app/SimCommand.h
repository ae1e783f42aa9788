#pragma once
// `knockabout sim`: bot-only matches with no window, at full speed, for balancing and tests:
//     knockabout sim [--matches N] [--seed S] [--arena ID] [--fighters K] [--max-seconds T] [--json]
// Prints one line (or JSON record) per match and a summary; the wall-clock figures (real-time
// factor) go to the error stream, so the output itself is the same on every run of one seed.

#include "app/MatchSimulator.h"

#include <iosfwd>
#include <vector>

namespace CLI {
class App;
}

class SimCommand {
public:
    static constexpr int OK = 0;
    /// Exit code of a usage mistake (unknown arena, fighters out of 2..8).
    static constexpr int USAGE_ERROR = 2;
    /// Exit code when a match could not be built.
    static constexpr int MATCH_FAILED = 1;

    explicit SimCommand(CLI::App& app);
    SimCommand(const SimCommand&) = delete;
    SimCommand& operator=(const SimCommand&) = delete;

    /// True when the parsed command line chose `sim`.
    bool Chosen() const;
    /// Plays the matches; results to `out`, problems and timing to `err`; returns the exit code.
    int Run(std::ostream& out, std::ostream& err);

    /// The report as one JSON record (keys in a fixed order).
    static std::string ToJson(const SimMatchReport& report);

private:
    CLI::App* sim_ = nullptr;
    int matches_ = 1;
    unsigned seed_ = 1;
    std::string arena_;
    int fighters_ = 0;
    float maxSeconds_ = 180.f;
    bool json_ = false;
};
