/*
 * Checks which outfit a spawner yields, how match starts are counted, and what name tags show and
 * when they fade. The store links the spawner tests: a level start raises the count under the
 * spawner's own skin, and a bot's Skin reads that count to decide whether to keep its outfit. Some
 * tests use bare components and post OnLevelStart themselves; others build a match and let Play
 * start it. Spawners and NameTags are two names for one fixture, so both get outfits A, B and C
 * and an empty store.
 */
#include "core/AINamesGenerator.h"
#include "core/Profile.h"
#include "items/OutfitItem.h"
#include "platform/tween/Tween.h"
#include "tests/match/MatchTestFixture.h"

#include <set>

using namespace platform;

namespace {

using Spawners = MatchTest;
using NameTags = MatchTest;

// Type and skin are set after the component is already in the world, so they must be read late:
// when Skin is called or a level starts.
PlayerSpawner* LiveSpawner(PlayerSpawner::PlayerType type, const std::string& skin) {
    auto* spawner = GameObject::Create("Spawner")->AddComponent<PlayerSpawner>();
    spawner->type = type;
    spawner->skin = skin;
    return spawner;
}

TEST_F(Spawners, ThePlayersSpawnerAlwaysYieldsTheEquippedOutfit) {
    PlayerSpawner* player = LiveSpawner(PlayerSpawner::PlayerType::Player, "C");
    EXPECT_EQ(player->Type(), PlayerSpawner::PlayerType::Player);
    // Nothing has been equipped yet, so the answer is the catalogue's first outfit, A; the
    // designated C is ignored.
    EXPECT_EQ(player->Skin(), "A");
    OutfitItem::Instance()->SetCurrent("B");
    EXPECT_EQ(player->Skin(), "B");
    // Play counts matter only to bots: a played C does not move the player off B.
    Store::SetInt("PLAY_COUNT_PREFIX_C", 5);
    EXPECT_EQ(player->Skin(), "B");
}

TEST_F(Spawners, ABotWearsItsOutfitUntilItHasBeenPlayedThenAnyButThePlayers) {
    PlayerSpawner* bot = LiveSpawner(PlayerSpawner::PlayerType::Enemy, "C");
    EXPECT_STREQ(PlayerSpawner::PLAY_COUNT_PREFIX, "PLAY_COUNT_PREFIX_");
    EXPECT_EQ(bot->Skin(), "C");
    Store::SetInt("PLAY_COUNT_PREFIX_C", -2); // not positive: still the designated outfit
    EXPECT_EQ(bot->Skin(), "C");
    Store::SetInt("PLAY_COUNT_PREFIX_C", 1);
    // The fixed seed makes the 60 draws repeatable, and so many draws leave practically no chance
    // of missing one of two outfits.
    Random::InitState(11);
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) seen.insert(bot->Skin());
    // C stays in the draw although it has been played; only the player's A is left out.
    EXPECT_EQ(seen, (std::set<std::string>{"B", "C"})) << "random, owned or not, never the equipped A";
}

TEST_F(Spawners, EveryEnabledSpawnerCountsAMatchStartUnderItsOwnSkin) {
    PlayerSpawner* player = LiveSpawner(PlayerSpawner::PlayerType::Player, "B");
    PlayerSpawner* bot = LiveSpawner(PlayerSpawner::PlayerType::Enemy, "C");
    PlayerSpawner* off = LiveSpawner(PlayerSpawner::PlayerType::Enemy, "Q");
    // A disabled spawner must not write at all, so the check below is that the key is absent, not
    // that it is zero.
    off->SetEnabled(false);
    EventManager::Instance()->PostNotification(GameEvent::OnLevelStart, nullptr);
    EXPECT_EQ(Store::GetInt("PLAY_COUNT_PREFIX_B"), 1); // the player's spawner's skin, not the outfit it spawned
    EXPECT_EQ(Store::GetInt("PLAY_COUNT_PREFIX_C"), 1);
    EXPECT_FALSE(Store::HasKey("PLAY_COUNT_PREFIX_Q"));
    EXPECT_FALSE(Store::HasKey("PLAY_COUNT_PREFIX_A"));
    // Disabling also works after a counted start: the second post takes B to 2 while C stays at 1.
    bot->SetEnabled(false);
    EventManager::Instance()->PostNotification(GameEvent::OnLevelStart, nullptr);
    EXPECT_EQ(Store::GetInt("PLAY_COUNT_PREFIX_B"), 2);
    EXPECT_EQ(Store::GetInt("PLAY_COUNT_PREFIX_C"), 1);
    (void)player;
}

TEST_F(Spawners, ALevelsBotsWearTheirOutfitsInTheFirstMatchAndRandomOnesAfter) {
    Gameplay* match = StartMatch();
    ASSERT_EQ(match->Characters().size(), 2u);
    // The fixture's tutorial level gives its bot skin C, and an instantiated template's name gains
    // "(Clone)".
    EXPECT_EQ(match->Characters()[1]->GetGameObject()->Name(), "C(Clone)");
    match->Play();
    EXPECT_EQ(Store::GetInt("PLAY_COUNT_PREFIX_C"), 1);
    EXPECT_EQ(Store::GetInt("PLAY_COUNT_PREFIX_A"), 1);

    // the next match on the same level: the bot's outfit has been played
    Store::SetString("LastArenaKey", "");
    world.reset();
    // The store outlives the world, so the counts from the first match carry over into the new
    // one.
    world = std::make_unique<World>(clock);
    Random::InitState(2);
    // The outfit may be random, so ten matches are tried and only the player's A is ruled out.
    // None of them calls Play, which keeps the counts as they were.
    for (int run = 0; run < 10; ++run) {
        world.reset();
        world = std::make_unique<World>(clock);
        Gameplay* next = StartMatch();
        ASSERT_EQ(next->Characters().size(), 2u);
        EXPECT_NE(next->Characters()[1]->GetGameObject()->Name(), "A(Clone)");
    }
}

TEST_F(NameTags, ThePlayersTagShowsTheProfileNameAndABotsARandomName) {
    Profile::Instance()->SetPlayerName("Ada");
    Gameplay* match = StartMatch();
    Step(2); // the tags start
    // A bot's name is drawn at random, so the test can only ask that it be in the current list.
    std::set<std::string> names;
    for (const std::string& n : AINamesGenerator::Utils::CurrentNamesList().names) names.insert(n);
    ASSERT_FALSE(names.empty());
    for (const Handle<CharacterBase>& f : match->Characters()) {
        auto* tag = f->GetGameObject()->GetComponentInChildren<PlayerName>();
        ASSERT_NE(tag, nullptr);
        ASSERT_NE(tag->GetText(), nullptr);
        if (f->isPlayer) {
            EXPECT_EQ(tag->GetText()->GetText(), "Ada");
            EXPECT_EQ(tag->GetText()->GetColor().b, tag->playerColor.b);
        } else {
            EXPECT_EQ(names.count(tag->GetText()->GetText()), 1u) << tag->GetText()->GetText();
            EXPECT_EQ(tag->GetText()->GetColor().r, tag->enemyColor.r);
        }
    }
}

TEST_F(NameTags, AStaticTagOrATagWithoutFighterKeepsItsTemplateText) {
    struct Case {
        bool staticName, withFighter;
    };
    // Either reason alone must keep the text: a static tag that has a fighter, and an ordinary tag
    // that has none.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        auto* fighter = GameObject::Create("Fighter")->AddComponent<CharacterBase>();
        // With the player's fighter, a tag that did update would take the profile name and colour,
        // so the change would show.
        fighter->isPlayer = true;
        GameObject* go = GameObject::Create("Tag");
        auto* text = go->AddComponent<Text>();
        text->SetText("Boss");
        text->SetColor(Color::Hex(0x123456));
        auto* tag = go->AddComponent<PlayerName>();
        tag->staticName = c.staticName;
        if (c.withFighter) tag->character = fighter;
        Step(1);
        EXPECT_EQ(text->GetText(), "Boss");
        EXPECT_FLOAT_EQ(text->GetColor().r, Color::Hex(0x123456).r);
    }
}

// The fade runs from 2.0 to 2.6 s after Play. The samples fall at 1.95 s (still opaque), 2.30 s
// (about halfway through) and 2.65 s (gone).
TEST_F(NameTags, TagsFadeOverSixTenthsOfASecondTwoSecondsAfterTheStart) {
    Gameplay* match = StartMatch();
    Step(2);
    Text* text = match->Player()->GetGameObject()->GetComponentInChildren<PlayerName>()->GetText();
    ASSERT_NE(text, nullptr);
    match->Play();
    RunFor(1.95f);
    EXPECT_FLOAT_EQ(text->GetColor().a, 1.f);
    RunFor(0.35f);
    EXPECT_GT(text->GetColor().a, 0.f);
    EXPECT_LT(text->GetColor().a, 1.f);
    RunFor(0.35f);
    EXPECT_FLOAT_EQ(text->GetColor().a, 0.f);
}

TEST_F(NameTags, ATagWithoutTextIgnoresTheStart) {
    GameObject* go = GameObject::Create("Tag");
    auto* tag = go->AddComponent<PlayerName>();
    Step(1);
    EXPECT_EQ(tag->GetText(), nullptr);
    EventManager::Instance()->PostNotification(GameEvent::OnLevelStart, nullptr);
    // Three seconds cover the 2 s wait and the 0.6 s fade, so any use of the null text would
    // happen within this run.
    RunFor(3.f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

} // namespace
