#pragma once
// MatchSimulator: plays one bot-only match with no window and no audio, as fast as the machine
// allows, and reports what happened. The player's fighter is driven by the Autopilot through its
// input actions, so it plays by the player's rules. Same seed, same build: the same report.

#include <functional>
#include <string>
#include <vector>

class Gameplay;

struct SimMatchOptions {
    unsigned seed = 1;
    /// The arena to play (empty: one chosen from the catalogue by the seed).
    std::string arena;
    /// Fighters in the match, 2..8 (0: as many as the arena's spawners).
    int fighters = 0;
    /// A match still running after this many simulated seconds is stopped as unfinished.
    float maxSeconds = 180.f;
    /// Called after every step of the running match (tests watch the fighters through it).
    std::function<void(Gameplay&, int step)> observe;
};

struct SimMatchReport {
    unsigned seed = 0;
    std::string arena;
    std::vector<std::string> outfits; ///< one per fighter, the player's first
    std::string winner;               ///< outfit of the healthiest survivor (empty when unfinished)
    bool playerWon = false;
    float durationSeconds = 0.f; ///< simulated seconds from the start to the end (or the stop)
    int punchesLanded = 0;       ///< punches that reached a head
    int knockOuts = 0;           ///< times a fighter lost balance and went down
    int deaths = 0;
    bool unfinished = false;
    std::string error; ///< set when the match could not be built
};

class MatchSimulator {
public:
    /// Arenas the simulator may choose from (the catalogue's list).
    static std::vector<std::string> ArenaIds();
    /// Plays one match in a world of its own; the player's saved data is never touched.
    static SimMatchReport Run(const SimMatchOptions& options);
};
