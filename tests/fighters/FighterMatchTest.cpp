/*
 * Plays fighters against each other at the level of a whole match. One fixture puts them under a
 * Gameplay controller and checks that a death ends the match once, with the right winner and one
 * interstitial from the counting SDK. The other has no controller: it lets two fighters trade
 * blows through their animation events and compares the totals. Fighters must be added before
 * StartMatch, because adding Gameplay is what initialises them.
 */
#include "match/Gameplay.h"
#include "match/Level.h"
#include "services/IAdSdk.h"
#include "tests/support/CountingSdk.h"
#include "services/SdkManager.h"
#include "tests/fighters/FighterWorld.h"

using namespace platform;
using namespace fighter_world;

namespace {

class FighterMatch : public FighterWorld {
protected:
    void SetUp() override {
        // SdkManager takes ownership. The raw pointer is kept for reading the counts and is valid
        // until TearDown replaces the SDK.
        sdk = new CountingSdk();
        SdkManager::Instance().SetSdk(std::unique_ptr<IAdSdk>(sdk));
        Time::SetTimeScale(1.f);
    }
    void TearDown() override {
        SdkManager::Instance().SetSdk(nullptr);
        // Deaths slow the static time scale, so it is put back even when a test stops early.
        Time::SetTimeScale(1.f);
    }
    /// A match controller over a hand-placed level with the fighters added so far.
    Gameplay* StartMatch() {
        GameObject* controller = GameObject::Create("Gameplay");
        // The level goes under the controller before Gameplay is added, since that call builds the
        // match from what is there.
        level->GetTransform()->SetParent(controller->GetTransform());
        level->AddComponent<Level>();
        Gameplay* match = controller->AddComponent<Gameplay>(); // builds the match: Init on every fighter
        Step(1, DT);
        match->Play();
        return match;
    }
    CountingSdk* sdk = nullptr;
};

TEST_F(FighterMatch, TwoDeathsInOneStepEndTheMatchOnce) {
    TestFighter player = Add("Player", {-2, 0, 0}, true);
    TestFighter bot = Add("Bot", {2, 0, 0});
    Add("Other", {0, 0, 3});
    Gameplay* match = StartMatch();
    ASSERT_EQ(match->Characters().size(), 3u);
    ASSERT_TRUE(player.fighter->Active());
    // Damage of 2 exceeds a full bar. The bot dies first and decides the match, so the player's
    // death right after it must change neither the result nor the number of endings.
    bot.fighter->TakeDamage(2.f, DamageType::Bullet);
    player.fighter->TakeDamage(2.f, DamageType::Punch);
    EXPECT_EQ(match->CurrentState(), Gameplay::State::End);
    EXPECT_TRUE(Gameplay::Win()); // decided at the first death, when the player could still get up
    EXPECT_TRUE(bot.fighter->Death());
    EXPECT_TRUE(player.fighter->Death());
    for (TestFighter& f : fighters) EXPECT_FALSE(f.fighter->Active());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    RunFor(3.5f, DT);
    // A second ending would show here as a second interstitial.
    EXPECT_EQ(sdk->interstitials, 1);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.f);
}

TEST_F(FighterMatch, ABotsDeathWinsTheMatchForTheStandingPlayer) {
    TestFighter player = Add("Player", {-2, 0, 0}, true);
    TestFighter bot = Add("Bot", {2, 0, 0});
    Gameplay* match = StartMatch();
    // 0.05 is less than the punch's 0.06, so one punch kills without needing a knock-out.
    bot.bar->SetValue(0.05f);
    bot.fighter->TakeDamage(0.06f, DamageType::Punch);
    EXPECT_EQ(match->CurrentState(), Gameplay::State::End);
    EXPECT_TRUE(Gameplay::Win());
    EXPECT_TRUE(player.animator->GetBool("Victory"));
    EXPECT_TRUE(player.body->IsDisabled());
}

/// Two fighters in reach, the match on: the attack pulse starts punches, the clips' events land
/// them on heads.
struct BrawlResult {
    float healthA = 0, healthB = 0;
    // Punches taken by each fighter, not thrown by it.
    int punchesA = 0, punchesB = 0;
};

class Brawl : public FighterWorld {
protected:
    BrawlResult Run(uint64_t seed) {
        // Seeded before the fighters are added, so random draws made while they are built belong
        // to the run as well.
        Random::InitState(seed);
        TestFighter a = Add("A", {0, 0, 0}, false, 0);
        TestFighter b = Add("B", {0, 0, 1.1f}, false, 180);
        a.fighter->isDummy = b.fighter->isDummy = true; // they stand and trade blows
        InitAll();
        StartAll();
        BrawlResult r;
        int countA = 0, countB = 0;
        for (int i = 0; i < static_cast<int>(4.f / DT); ++i) {
            Step(1, DT);
            // Counts changes and not increases, because the punch that knocks down takes the
            // counter from 3 to 0 and still has to count. The comma keeps both updates under the
            // one condition.
            if (a.fighter->PunchCountSinceKnockout() != countA) ++r.punchesA, countA = a.fighter->PunchCountSinceKnockout();
            if (b.fighter->PunchCountSinceKnockout() != countB) ++r.punchesB, countB = b.fighter->PunchCountSinceKnockout();
        }
        r.healthA = a.fighter->Health();
        r.healthB = b.fighter->Health();
        return r;
    }
};

TEST_F(Brawl, FightersInReachPunchEachOthersHeadsThroughTheirAnimation) {
    BrawlResult r = Run(11);
    EXPECT_LT(r.healthA, 1.f);
    EXPECT_LT(r.healthB, 1.f);
    EXPECT_GE(r.punchesA + r.punchesB, 2);
}

TEST_F(Brawl, OneSeedGivesOneOutcome) {
    BrawlResult first = Run(5);
    // The second run needs a world with no trace of the first. The list goes before the world that
    // its fighters live in, and the clock, collision layers, step length, floor and level are set
    // up anew before fighters are added.
    fighters.clear();
    world.reset();
    clock = std::make_shared<ManualClock>();
    world = std::make_unique<World>(clock);
    world->GetSystem<PhysicsSystem>();
    Physics::IgnoreLayerCollision(CHARACTER_LAYER, RAGDOLL_LAYER);
    Time::SetFixedDeltaTime(DT);
    GameObject* floor = GameObject::Create("Floor");
    floor->GetTransform()->SetLocalScale({40, 1, 40});
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetMaterial({0.8f, 0.f});
    level = GameObject::Create("Level");
    BrawlResult second = Run(5);
    // Compared exactly, with no tolerance: the same seed has to replay the same fight, and the
    // smallest drift counts as a failure.
    EXPECT_EQ(first.healthA, second.healthA);
    EXPECT_EQ(first.healthB, second.healthB);
    EXPECT_EQ(first.punchesA, second.punchesA);
    EXPECT_EQ(first.punchesB, second.punchesB);
}

} // namespace
