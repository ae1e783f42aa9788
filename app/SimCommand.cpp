/*
 * Plays a series of bot matches one after another and reports them as text or JSON. The options
 * are bound to members and filled by the CLI11 parse; Run then checks them, hands MatchSimulator
 * one SimMatchOptions per match and adds up the reports. Text lines go out as matches end, while
 * JSON records are collected and printed as one document after the last match.
 */
#include "app/SimCommand.h"

#include "items/ArenaItem.h"
#include "platform/engine/Log.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>

namespace {

// Seconds with two decimals, so the text does not depend on float printing details.
double Round2(float seconds) { return std::round(static_cast<double>(seconds) * 100.0) / 100.0; }

// ordered_json keeps keys in the order they are added, so moving a line here changes the output
// text. `error` is present only for a match that has one.
nlohmann::ordered_json ToRecord(const SimMatchReport& r) {
    nlohmann::ordered_json j;
    j["seed"] = r.seed;
    j["arena"] = r.arena;
    j["outfits"] = r.outfits;
    j["winner"] = r.winner;
    j["playerWon"] = r.playerWon;
    j["durationSeconds"] = Round2(r.durationSeconds);
    j["punchesLanded"] = r.punchesLanded;
    j["knockOuts"] = r.knockOuts;
    j["deaths"] = r.deaths;
    j["unfinished"] = r.unfinished;
    if (!r.error.empty()) j["error"] = r.error;
    return j;
}

} // namespace

SimCommand::SimCommand(CLI::App& app) {
    sim_ = app.add_subcommand("sim", "Play bot-only matches with no window, at full speed");
    sim_->add_option("--matches", matches_, "Number of matches (default 1)")->check(CLI::Range(1, 100000));
    sim_->add_option("--seed", seed_, "Seed of the first match; match i plays seed + i (default 1)");
    sim_->add_option("--arena", arena_, "Arena id to play (default: chosen by the seed)");
    // The range is checked in Run, where 0 passes as the arena's own number.
    sim_->add_option("--fighters", fighters_, "Fighters per match, 2..8 (default: the arena's spawners)");
    sim_->add_option("--max-seconds", maxSeconds_, "Stop a match still running after this many simulated seconds")
        ->check(CLI::Range(1.f, 36000.f));
    sim_->add_flag("--json", json_, "Print JSON instead of text");
}

bool SimCommand::Chosen() const { return sim_ && sim_->parsed(); }

std::string SimCommand::ToJson(const SimMatchReport& report) { return ToRecord(report).dump(); }

int SimCommand::Run(std::ostream& out, std::ostream& err) {
    if (fighters_ != 0 && (fighters_ < 2 || fighters_ > 8)) {
        err << "knockabout sim: --fighters wants 2..8\n";
        return USAGE_ERROR;
    }
    if (!arena_.empty()) {
        std::vector<std::string> ids = MatchSimulator::ArenaIds();
        // The tutorial arena is added so that --arena accepts it; the list serves this check alone
        // and is not passed to the simulator.
        ids.push_back(ArenaItem::TUTORIAL_LEVEL);
        if (std::find(ids.begin(), ids.end(), arena_) == ids.end()) {
            err << "knockabout sim: no arena named '" << arena_ << "'\n";
            return USAGE_ERROR;
        }
    }

    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    double simulated = 0.0;
    int finished = 0, playerWins = 0, failed = 0;
    auto wallStart = std::chrono::steady_clock::now();
    for (int i = 0; i < matches_; ++i) {
        SimMatchOptions options;
        // Unsigned arithmetic, so a sum past the largest seed wraps round to 0. With --seed 5 the
        // third match plays seed 7.
        options.seed = seed_ + static_cast<unsigned>(i);
        options.arena = arena_;
        options.fighters = fighters_;
        options.maxSeconds = maxSeconds_;
        SimMatchReport report = MatchSimulator::Run(options);
        // A failed match is counted and printed like the others, and the series goes on; the exit
        // code reports it at the end.
        if (!report.error.empty()) ++failed;
        simulated += report.durationSeconds;
        if (!report.unfinished) ++finished;
        if (report.playerWon) ++playerWins;
        if (json_) {
            records.push_back(ToRecord(report));
        } else {
            char line[256];
            // snprintf cuts a line longer than 255 characters instead of overrunning. The
            // temporary string with the error lives until the end of the full expression, so its
            // c_str() stays valid during the call.
            std::snprintf(line, sizeof line, "match %d seed %u %s: %s in %.2f s, %d punches, %d knock-outs%s",
                          i + 1, report.seed, report.arena.c_str(),
                          report.unfinished ? "unfinished" : (report.playerWon ? "player won" : "player lost"),
                          report.durationSeconds, report.punchesLanded, report.knockOuts,
                          report.error.empty() ? "" : (" (" + report.error + ")").c_str());
            out << line << "\n";
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Unfinished matches count with the time they ran: 60 s, 90 s and a match stopped at 180 s
    // give a mean of 110 s.
    double meanDuration = matches_ > 0 ? simulated / matches_ : 0.0;
    if (json_) {
        nlohmann::ordered_json summary;
        summary["matches"] = matches_;
        summary["finished"] = finished;
        summary["unfinished"] = matches_ - finished;
        summary["playerWins"] = playerWins;
        summary["meanDurationSeconds"] = std::round(meanDuration * 100.0) / 100.0;
        nlohmann::ordered_json doc;
        doc["matches"] = records;
        doc["summary"] = summary;
        out << doc.dump(2) << "\n";
    } else {
        char line[160];
        std::snprintf(line, sizeof line, "%d matches, %d finished, player won %d, mean duration %.2f s", matches_,
                      finished, playerWins, meanDuration);
        out << line << "\n";
    }
    char timing[160];
    // 120 simulated seconds in 0.5 s give a factor of 240.0x; the test keeps a zero wall time from
    // dividing.
    std::snprintf(timing, sizeof timing, "sim: %.1f simulated s in %.2f wall s, real-time factor %.1fx\n", simulated,
                  wall, wall > 0 ? simulated / wall : 0.0);
    err << timing;
    return failed > 0 ? MATCH_FAILED : OK;
}
