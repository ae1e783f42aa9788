/*
 * Runs whole matches in the simulator and checks what comes out, by two routes. The command tests
 * go through Sim, which parses arguments as a shell would pass them, runs SimCommand and hands
 * back the exit code with both output streams. The other tests fill in SimMatchOptions, call
 * MatchSimulator::Run directly and read its report. Two of those also set the observe callback,
 * which gives them the live match step by step, so that they can hold their own tallies against
 * the report.
 */
#include "app/MatchSimulator.h"
#include "app/SimCommand.h"

#include "fighters/Autopilot.h"
#include "fighters/CharacterBase.h"
#include "fighters/CustomCharacter.h"
#include "match/Gameplay.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Takes only what follows the subcommand; the program name and "sim" are put in front here. The
// list is taken by value, so the caller can pass the same one again. A parse failure returns
// before Run, leaving out empty and the parser's message in err.
Outcome Sim(std::vector<std::string> args) {
    args.insert(args.begin(), {"knockabout", "sim"});
    std::vector<const char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until parsing
    // is done.
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    CLI::App app{"test", "knockabout"};
    SimCommand sim(app);
    Outcome outcome;
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        outcome.code = SimCommand::USAGE_ERROR;
        outcome.err = e.what();
        return outcome;
    }
    EXPECT_TRUE(sim.Chosen());
    std::ostringstream out, err;
    outcome.code = sim.Run(out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

TEST(SimCommandTest, RefusesBadArguments) {
    struct Case {
        std::vector<std::string> args;
    };
    // Each case needs two arguments, because the failure message prints args[0] and args[1].
    for (const Case& c : {Case{{"--fighters", "1"}}, Case{{"--fighters", "9"}}, Case{{"--arena", "arena-nowhere"}},
                          Case{{"--matches", "0"}}, Case{{"--max-seconds", "-5"}}}) {
        Outcome outcome = Sim(c.args);
        EXPECT_EQ(outcome.code, SimCommand::USAGE_ERROR) << c.args[0] << " " << c.args[1];
        EXPECT_TRUE(outcome.out.empty());
    }
}

TEST(SimCommandTest, PlaysTheArenaItIsGiven) {
    Outcome outcome = Sim({"--arena", "arena-iceberg", "--fighters", "2", "--max-seconds", "2", "--json"});
    ASSERT_EQ(outcome.code, SimCommand::OK) << outcome.err;
    EXPECT_NE(outcome.out.find("\"arena\": \"arena-iceberg\""), std::string::npos) << outcome.out;
}

TEST(SimCommandTest, OneSeedGivesTheSameJsonTwice) {
    std::vector<std::string> args{"--matches", "2", "--seed", "7", "--fighters", "3", "--max-seconds", "30", "--json"};
    Outcome first = Sim(args);
    Outcome second = Sim(args);
    ASSERT_EQ(first.code, SimCommand::OK) << first.err;
    EXPECT_EQ(first.out, second.out);
    // Seeds count up from the one given: with --seed 7 and two matches, the second match runs on
    // 8.
    EXPECT_NE(first.out.find("\"seed\": 8"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("\"meanDurationSeconds\""), std::string::npos);
    // the wall-clock figure stays out of the output, which is what makes it repeatable
    EXPECT_EQ(first.out.find("realTime"), std::string::npos);
    EXPECT_NE(first.err.find("real-time factor"), std::string::npos);
}

TEST(SimCommandTest, AMatchStoppedAtTheTimeLimitIsReportedUnfinished) {
    SimMatchOptions options;
    options.seed = 3;
    options.fighters = 2;
    options.maxSeconds = 1.f;
    SimMatchReport report = MatchSimulator::Run(options);
    ASSERT_TRUE(report.error.empty()) << report.error;
    EXPECT_TRUE(report.unfinished);
    EXPECT_EQ(report.deaths, 0);
    EXPECT_TRUE(report.winner.empty());
    EXPECT_FALSE(report.playerWon);
    // Durations from 0.979 to 1.021 seconds pass.
    EXPECT_NEAR(report.durationSeconds, 1.f, 0.021f);
}

// One case per seed, so that the matches run side by side under the test runner.
class FourFighterMatch : public ::testing::TestWithParam<unsigned> {};

TEST_P(FourFighterMatch, EndsInTimeWithTheDeathsOfOneStep) {
    SimMatchOptions options;
    options.seed = GetParam();
    options.fighters = 4;
    std::string deathSteps; // when each fighter died, for the message
    std::vector<const CharacterBase*> dead;
    std::vector<int> steps;
    // The lambda writes to the locals above by reference. A dead fighter is met again on later
    // steps, so the search through dead records it just once, at the step where its death was
    // first seen.
    options.observe = [&](Gameplay& match, int step) {
        for (const auto& fighter : match.Characters())
            if (fighter && fighter->Death() && std::find(dead.begin(), dead.end(), fighter.Get()) == dead.end()) {
                dead.push_back(fighter.Get());
                steps.push_back(step);
                deathSteps += " " + fighter->GetGameObject()->Name() + " at step " + std::to_string(step) +
                              " (health " + std::to_string(fighter->Health()) + ")";
            }
    };
    SimMatchReport report = MatchSimulator::Run(options);
    ASSERT_TRUE(report.error.empty()) << report.error;
    EXPECT_FALSE(report.unfinished) << "on " << report.arena;
    // One death ends the match; only a second blow in the very same step can add another.
    EXPECT_GE(report.deaths, 1) << "on " << report.arena;
    EXPECT_EQ(report.deaths, static_cast<int>(dead.size()));
    // With no deaths the loop body never runs, so front() is not called on an empty list. Steps
    // 812 and 812 would pass; 812 and 813 would fail.
    for (int step : steps)
        EXPECT_EQ(step, steps.front()) << "on " << report.arena << ":" << deathSteps;
    EXPECT_EQ(report.outfits.size(), 4u);
    EXPECT_LE(report.durationSeconds, 180.f);
    EXPECT_GT(report.punchesLanded, 0);
    EXPECT_FALSE(report.winner.empty());
}

// The end of Range is exclusive, so this runs seeds 1 to 20.
INSTANTIATE_TEST_SUITE_P(Seeds, FourFighterMatch, ::testing::Range(1u, 21u));

TEST(SimMatchTest, TheAutopilotWalksThePlayerToItsTargetFacesItAndPunches) {
    SimMatchOptions options;
    options.seed = 11;
    options.fighters = 2;
    options.maxSeconds = 20.f;
    // A negative firstDistance means no distance has been measured yet.
    float firstDistance = -1.f, closest = 1e9f;
    int facingSteps = 0, nearSteps = 0;
    float targetHealth = 1.f; // with two fighters, only the player's punches hurt the bot
    options.observe = [&](Gameplay& match, int) {
        CharacterBase* player = match.Player();
        if (!player || !player->Character()) return;
        auto* pilot = player->GetGameObject()->GetComponent<Autopilot>();
        // A failed ASSERT leaves only this callback, not the test; the match plays on.
        ASSERT_NE(pilot, nullptr);
        CharacterBase* target = pilot->Target();
        if (!target || !target->Character()) return;
        platform::Vector3 to = target->Character()->Position() - player->Character()->Position();
        // Height is dropped so that distance and direction are measured along the floor.
        to.y = 0;
        float distance = glm::length(to);
        targetHealth = std::min(targetHealth, target->Health());
        if (firstDistance < 0) firstDistance = distance;
        closest = std::min(closest, distance);
        // facing is the walking body's job while the fighter stands and no push carries it
        if (distance < 2.5f && distance > 0.1f && player->Standing() && !player->Character()->Pushing()) {
            // The lower bound of 0.1 also keeps the division by distance below away from zero.
            ++nearSteps;
            platform::Vector3 forward = player->Character()->Forward();
            forward.y = 0;
            // A dot product above 0.9 means facing within about 26 degrees of the target.
            if (glm::dot(glm::normalize(forward), to / distance) > 0.9f) ++facingSteps;
        }
    };
    SimMatchReport report = MatchSimulator::Run(options);
    ASSERT_TRUE(report.error.empty()) << report.error;
    // Still -1 if no step ever had both a player and a target with a body.
    ASSERT_GT(firstDistance, 0.f);
    EXPECT_LT(closest, 1.2f) << "walked from " << firstDistance;
    ASSERT_GT(nearSteps, 0);
    // Integer division: of 41 near steps, at least 21 must face the target.
    EXPECT_GT(facingSteps, nearSteps / 2) << "faced the target in " << facingSteps << " of " << nearSteps;
    EXPECT_GT(report.punchesLanded, 0);
    EXPECT_LT(targetHealth, 1.f);
}

} // namespace
