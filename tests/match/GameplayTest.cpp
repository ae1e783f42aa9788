/*
 * Builds matches and follows them from warm-up through play to the end, checking the arena chosen,
 * the fighters, the outcome and the queued result screen. Building a match places its level and
 * fighters in warm-up; Play activates them, and a death or EndGame stops them and starts a delay
 * of three real seconds before the result. The outcome, last arena, newest arena and suggested
 * outfit are reached without a match object, so they can carry over between matches. Tests that
 * loop replace the world in each round, and one clears the store too.
 */
#include "items/ArenaItem.h"
#include "items/OutfitItem.h"
#include "tests/match/MatchTestFixture.h"

using namespace platform;

namespace {

using Match = MatchTest;

// Lists the fighters in match order by object name. Instances carry the "(Clone)" suffix, so
// outfit A reads "A(Clone)", and an expired handle shows as "?" instead of being dereferenced.
std::vector<std::string> Outfits(const Gameplay& match) {
    std::vector<std::string> ids;
    for (const Handle<CharacterBase>& f : match.Characters()) ids.push_back(f ? f->GetGameObject()->Name() : "?");
    return ids;
}

TEST_F(Match, FirstRunPlaysTheTutorialAndClearsTheOwnedArenas) {
    ArenaItem* arenas = ArenaItem::Instance();
    ASSERT_TRUE(arenas->Owned("X")); // a first start owns entry 0
    Gameplay* match = StartMatch();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(Gameplay::Instance(), match);
    EXPECT_EQ(match->CurrentState(), Gameplay::State::WarmUp);
    EXPECT_EQ(match->LevelName(), "level-tutorial");
    ASSERT_NE(match->GetLevel(), nullptr);
    EXPECT_EQ(match->GetLevel()->arenaId, "level-tutorial");
    EXPECT_EQ(match->GetLevel()->GetGameObject()->Parent(), match->GetGameObject());
    // Building the tutorial match has already emptied the list at this point, before Play is
    // called.
    EXPECT_TRUE(arenas->data->owned.empty());

    // the player's spawner gives the equipped outfit, the bot's its designated one; both hang
    // under the level at their spawners, and only the player's fighter is flagged
    ASSERT_EQ(match->Characters().size(), 2u);
    EXPECT_EQ(Outfits(*match), (std::vector<std::string>{"A(Clone)", "C(Clone)"}));
    CharacterBase* player = match->Player();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPlayer);
    EXPECT_FALSE(match->Characters()[1]->isPlayer);
    EXPECT_TRUE(player->Initialized() && match->Characters()[1]->Initialized());
    EXPECT_EQ(player->GetGameObject()->Parent(), match->GetLevel()->GetGameObject());
    EXPECT_NEAR(player->GetTransform()->Position().z, -1.f, 1e-4f);
    // An undecided match reads as not won, the same value as a loss, so Win alone can't tell
    // whether a match has ended.
    EXPECT_FALSE(Gameplay::Win());

    // the start records the tutorial as the last arena
    match->Play();
    EXPECT_EQ(ArenaItem::LastArena(), "level-tutorial");
}

TEST_F(Match, LaterRunsPlayTheArenaTheCatalogueChooses) {
    struct Case {
        std::vector<std::string> owned;
        std::string last, newest, expected;
    };
    // The last row follows a tutorial, which leaves nothing owned: entry 0 is played, but the
    // owned list stays empty because choosing an arena does not grant it.
    const Case cases[] = {
        {{"X", "Y"}, "X", "", "Y"}, // another owned arena than the last
        {{"X"}, "X", "", "X"},      // nothing else owned: entry 0
        {{"X", "Y"}, "Y", "Y", "Y"}, // a newly offered arena first, even the last one
        {{}, "level-tutorial", "", "X"},
    };
    for (const Case& c : cases) {
        // The store is cleared before the new world exists, and the catalogue is fetched again
        // afterwards, so no row sees the arenas of the row before.
        Store::DeleteAll();
        world.reset();
        world = std::make_unique<World>(clock);
        ArenaItem* arenas = ArenaItem::Instance();
        arenas->Owned("X"); // loads the catalogue
        arenas->data->owned = c.owned;
        // Saving puts the row's list in the store as well as in memory, so a reload during the
        // match start would find the same arenas.
        arenas->SaveData();
        Store::SetString("LastArenaKey", c.last);
        ArenaItem::SetNewestItem(c.newest);
        // A fixed seed keeps the run repeatable if the choice draws a random number.
        Random::InitState(3);
        Gameplay* match = StartMatch();
        ASSERT_NE(match, nullptr);
        EXPECT_EQ(match->LevelName(), c.expected) << "last " << c.last;
        ASSERT_NE(match->GetLevel(), nullptr);
        EXPECT_EQ(match->GetLevel()->arenaId, c.expected);
        EXPECT_EQ(arenas->data->owned, c.owned) << "a later run keeps the owned arenas";
        match->Play();
        EXPECT_EQ(ArenaItem::LastArena(), c.expected);
        // The offer is used up by Play. If it stayed, the next match would pick the same arena
        // again, since a newly offered one goes first even when it was the last played.
        EXPECT_EQ(ArenaItem::NewestItem(), "");
    }
}

TEST_F(Match, AnArenaWithoutALevelIsPlayedOnTheTutorialLevel) {
    Store::SetString("LastArenaKey", "X");
    ArenaItem::SetNewestItem("Z"); // offered, but nothing builds it
    LogCapture log;
    Gameplay* match = StartMatch();
    ASSERT_NE(match, nullptr);
    // The name keeps the chosen arena while the level placed is the tutorial's. Code that needs
    // the real floor has to read arenaId.
    EXPECT_EQ(match->LevelName(), "Z");
    ASSERT_NE(match->GetLevel(), nullptr);
    EXPECT_EQ(match->GetLevel()->arenaId, "level-tutorial");
    EXPECT_TRUE(log.Contains("no level for arena 'Z'"));
    EXPECT_EQ(match->Characters().size(), 2u);
}

TEST_F(Match, AMatchWithoutLevelsOrFightersStillStartsAndEnds) {
    // No arena template is found under this folder, not even the tutorial used as a fallback, so
    // the match runs with a null level and an empty fighter list.
    WriteFile("ArenaItem.json", R"({"templateFolder":"Nowhere","list":["X","Y"]})");
    Gameplay* match = StartMatch();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GetLevel(), nullptr);
    EXPECT_TRUE(match->Characters().empty());
    match->Play();
    EXPECT_EQ(match->CurrentState(), Gameplay::State::Play);
    match->EndGame();
    EXPECT_FALSE(Gameplay::Win()) << "no player: a loss";
}

TEST_F(Match, SpawnersWithoutTemplatesAndObjectsWithoutFightersTakeNoPart) {
    // Registered before StartMatch, because spawners are turned into objects while the match is
    // being built. This object has a child but no fighter in it.
    Resources::RegisterTemplate("TestOutfits/C", [] {
        auto prop = GameObject::CreateTemplate("Prop");
        prop->AddChild("Crate");
        return prop;
    });
    Resources::RegisterTemplate("TestArenas/level-tutorial", [] {
        auto root = GameObject::CreateTemplate("level-tutorial");
        root->AddComponent<Level>()->size = {6.f, 4.f};
        AddSpawner(*root, PlayerSpawner::PlayerType::Player, "A", {0, 0, -1});
        AddSpawner(*root, PlayerSpawner::PlayerType::Enemy, "C", {0, 0, 1});      // no fighter in it
        AddSpawner(*root, PlayerSpawner::PlayerType::Enemy, "nothing", {1, 0, 1}); // no template
        return root;
    });
    Gameplay* match = StartMatch();
    ASSERT_NE(match, nullptr);
    // Two of the three spawners give no fighter, and neither leaves an empty entry behind in the
    // list.
    EXPECT_EQ(Outfits(*match), (std::vector<std::string>{"A(Clone)"}));
    // the prop stays in the level
    bool propPlaced = false;
    // The clone is named after the template's root object, Prop, and not after the path
    // "TestOutfits/C" it was registered under.
    for (const auto& child : match->GetLevel()->GetGameObject()->Children()) propPlaced |= child->Name() == "Prop(Clone)";
    EXPECT_TRUE(propPlaced);
}

TEST_F(Match, PlayRunsTheStartOnceAndNeverAfterTheEnd) {
    Gameplay* match = StartMatch();
    ASSERT_NE(match, nullptr);
    CountLevelStarts();
    // Fighters are placed in warm-up but stay inactive until Play, so they can't act before the
    // match starts.
    EXPECT_FALSE(match->Player()->Active());
    match->Play();
    EXPECT_EQ(match->CurrentState(), Gameplay::State::Play);
    EXPECT_EQ(levelStarts, 1);
    for (const Handle<CharacterBase>& f : match->Characters()) EXPECT_TRUE(f->Active());
    // Both routes into the play state are tried again, and neither may run the start a second
    // time.
    match->Play();
    match->ChangeState(Gameplay::State::Play);
    EXPECT_EQ(levelStarts, 1);

    match->EndGame();
    EXPECT_EQ(match->CurrentState(), Gameplay::State::End);
    for (const Handle<CharacterBase>& f : match->Characters()) EXPECT_FALSE(f->Active());
    // The end is final: neither Play nor ChangeState leads back, so a late button press can't
    // revive a finished match.
    match->Play();
    match->ChangeState(Gameplay::State::Play);
    EXPECT_EQ(match->CurrentState(), Gameplay::State::End);
    EXPECT_EQ(levelStarts, 1);
}

TEST_F(Match, ChangeStateRunsTheStepOfTheNewState) {
    Gameplay* match = StartMatch();
    ASSERT_NE(match, nullptr);
    CountLevelStarts();
    match->ChangeState(Gameplay::State::WarmUp); // the same state: nothing
    EXPECT_EQ(match->Characters().size(), 2u);
    // Leaving warm-up for None does not count as an end, so the later change to Play still runs
    // the start once.
    match->ChangeState(Gameplay::State::None);
    EXPECT_EQ(match->CurrentState(), Gameplay::State::None);
    match->ChangeState(Gameplay::State::Play);
    EXPECT_EQ(levelStarts, 1);
    match->ChangeState(Gameplay::State::End);
    EXPECT_EQ(match->CurrentState(), Gameplay::State::End);
    // Entering the end through ChangeState starts the same delay as EndGame, and 3.1 seconds is
    // just past it.
    RunFor(3.1f);
    EXPECT_EQ(QueuedOpens(SceneID::Result), 1);
}

TEST_F(Match, TheEndStepsRunOnceWhenTheMatchEndsTwiceOrASecondFighterDies) {
    Gameplay* match = StartMatch();
    ASSERT_NE(match, nullptr);
    match->Play();
    CharacterBase* bot = match->Characters()[1].Get();
    // The death ends the match by itself, which makes the EndGame call below the second end.
    bot->Die();
    EXPECT_TRUE(Gameplay::Win());
    match->EndGame();
    match->Player()->Die(); // dies after the end: the outcome stands
    EXPECT_TRUE(Gameplay::Win());
    // Long enough for a second delay, had one been started, to queue its own result and advert.
    RunFor(3.5f);
    EXPECT_EQ(QueuedOpens(SceneID::Result), 1);
    EXPECT_EQ(sdk->interstitials, 1);
}

TEST_F(Match, WhoDiesDecidesTheOutcomeAndTheWinEffect) {
    for (bool playerDies : {true, false}) {
        world.reset();
        world = std::make_unique<World>(clock);
        Gameplay* match = StartMatch();
        ASSERT_NE(match, nullptr);
        match->Play();
        CharacterBase* victim = playerDies ? match->Player() : match->Characters()[1].Get();
        // The full point of damage is enough for either victim because both start at full health;
        // the player's damage is reduced only below half.
        victim->TakeDamage(1.f, DamageType::Fire); // from full health to 0: dies
        EXPECT_EQ(match->CurrentState(), Gameplay::State::End);
        EXPECT_EQ(Gameplay::Win(), !playerDies);
        EXPECT_EQ(winFX->ActiveSelf(), !playerDies);
        // Slow motion applies to a loss as well as a win, unlike the win effect.
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    }
}

TEST_F(Match, WinOutlivesTheMatchUntilTheNextOneIsBuilt) {
    Gameplay* match = StartMatch();
    match->Play();
    match->Characters()[1]->Die();
    EXPECT_TRUE(Gameplay::Win());
    // Immediate destruction clears Instance within this line. Win still answers afterwards, so the
    // outcome can be read once the match object is gone.
    DestroyImmediate(match->GetGameObject());
    EXPECT_EQ(Gameplay::Instance(), nullptr);
    EXPECT_TRUE(Gameplay::Win());
    // Building the next match is what resets the outcome, so it has to be read before then.
    StartMatch();
    EXPECT_FALSE(Gameplay::Win());
}

TEST_F(Match, ThePlayerWeighsMoreInTheCameraGroupAndTheConfinerTakesTheLevelSize) {
    Gameplay* match = StartMatch();
    ASSERT_NE(match, nullptr);
    ASSERT_EQ(group->Targets().size(), 2u);
    for (const Handle<CharacterBase>& f : match->Characters()) {
        // The camera follows the transform of the inner character, not the fighter's root object,
        // so a lookup by the root's transform would not be the same test.
        int index = group->FindMember(f->Character()->GetTransform());
        ASSERT_GE(index, 0);
        const CameraTarget& member = group->Targets()[static_cast<size_t>(index)];
        EXPECT_FLOAT_EQ(member.weight, f->isPlayer ? 1.f : 0.8f);
        EXPECT_FLOAT_EQ(member.radius, 1.f);
    }
    // The level's size of 6 by 4 goes to x and y, and the confiner has no depth.
    Vector3 scale = confiner->GetTransform()->LocalScale();
    EXPECT_FLOAT_EQ(scale.x, 6.f);
    EXPECT_FLOAT_EQ(scale.y, 4.f);
    EXPECT_FLOAT_EQ(scale.z, 0.f);
}

TEST_F(Match, TheResultOpensThreeRealSecondsAfterTheEndEvenInSlowMotion) {
    Gameplay* match = StartMatch();
    ASSERT_NE(match, nullptr);
    match->Play();
    match->Characters()[1]->Die(); // slow motion at half speed
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    RunFor(2.9f);
    EXPECT_EQ(QueuedOpens(SceneID::Result), 0);
    EXPECT_EQ(sdk->interstitials, 0);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    // That makes 3.1 real seconds, but just 1.55 seconds of game time at half speed. A delay
    // counted in game time would still be waiting here.
    RunFor(0.2f);
    EXPECT_EQ(QueuedOpens(SceneID::Result), 1);
    EXPECT_EQ(sdk->interstitials, 1);
    // Normal speed returns together with the result, so the next screen does not run in slow
    // motion.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.f);
}

TEST_F(Match, TheResultOpensWithoutTheControllerAndWithoutAnSdk) {
    Gameplay* match = StartMatch();
    ASSERT_NE(match, nullptr);
    match->Play();
    match->Characters()[1]->Die();
    // The fixture's pointer is cleared along with the manager's, so neither refers to the SDK that
    // was taken away.
    SdkManager::Instance().SetSdk(nullptr);
    sdk = nullptr;
    // The delay must not depend on the match object, or the result would be lost with it.
    Destroy(match->GetGameObject()); // the screen goes before the delay ends
    LogCapture log;
    RunFor(3.1f);
    EXPECT_EQ(Gameplay::Instance(), nullptr);
    EXPECT_EQ(QueuedOpens(SceneID::Result), 1);
    EXPECT_TRUE(log.Contains("no SDK"));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.f);
}

TEST_F(Match, TheSuggestedOutfitIsUsedUpWhenAMatchStartsInIt) {
    struct Case {
        std::string suggested, expectedAfter;
    };
    // The player wears A. A suggestion of A is therefore used up by the start, while a suggestion
    // of B waits for a later match.
    for (const Case& c : {Case{"A", ""}, Case{"B", "B"}}) {
        world.reset();
        world = std::make_unique<World>(clock);
        OutfitItem::SetSuggestItem(c.suggested);
        Gameplay* match = StartMatch(); // the player wears A
        match->Play();
        EXPECT_EQ(OutfitItem::SuggestItem(), c.expectedAfter) << c.suggested;
    }
}

TEST_F(Match, OpenHomeQueuesHomeThenClosesGameplay) {
    Gameplay* match = StartMatch();
    match->OpenHome();
    SceneMaster* scenes = SceneMaster::Instance();
    // No frame passes between the call and these checks, so both actions are still in the queue
    // and their order can be read.
    ASSERT_EQ(scenes->sceneActions.size(), 2u);
    EXPECT_EQ(scenes->sceneActions[0].type, SceneMaster::SceneActionType::Open);
    EXPECT_EQ(scenes->sceneActions[0].sceneID, SceneID::Home);
    EXPECT_EQ(scenes->sceneActions[1].type, SceneMaster::SceneActionType::Close);
    EXPECT_EQ(scenes->sceneActions[1].sceneID, SceneID::Gameplay);
}

TEST_F(Match, ALevelReadyHookCanAddBotsAtFreePlaces) {
    // The hook runs once the level is placed and before its spawners are turned into fighters, so
    // two added spawners raise the count from 2 to 4. The points are worked out once, before the
    // loop adds the first spawner.
    Gameplay::onLevelReady = [](Level& level) {
        for (const Level::SpawnPoint& p : level.SpawnPoints(2)) level.AddSpawner(PlayerSpawner::PlayerType::Enemy, "B", p);
    };
    Gameplay* match = StartMatch();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->Characters().size(), 4u);
    EXPECT_EQ(group->Targets().size(), 4u);
}

} // namespace
