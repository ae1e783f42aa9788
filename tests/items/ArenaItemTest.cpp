/*
 * Checks which arena is played next and how that choice is kept between matches. The last arena
 * and the newest offer live as plain strings in the store, while the owned list is part of the
 * ArenaItem save data. ChooseArena and RandomOwnedItem read this state without using it up; Play
 * records the arena and clears the offer, so a match needs both calls in that order. The suggested
 * outfit is a similar stored string that changing clothes does not touch.
 */
#include "items/ArenaItem.h"
#include "items/OutfitItem.h"
#include "tests/items/ItemsTestFixture.h"

#include <set>

using namespace platform;

namespace {

using Arenas = ItemsTest;
using List = std::vector<std::string>;

// The key names are the link to values already saved on a device, so they are checked as literal
// text. Renaming one would make the old value read as empty.
TEST_F(Arenas, ExtraValuesLiveUnderTheirExactStoreKeysAndPostNothing) {
    EXPECT_STREQ(ArenaSaveKeyName(ArenaSaveKey::LastArenaKey), "LastArenaKey");
    EXPECT_STREQ(ArenaSaveKeyName(ArenaSaveKey::NewestArenaKey), "NewestArenaKey");
    EXPECT_EQ(static_cast<int>(ArenaSaveKey::LastArenaKey), 0);
    EXPECT_EQ(static_cast<int>(ArenaSaveKey::NewestArenaKey), 1);
    EXPECT_STREQ(OutfitItem::SUGGEST_ITEM_KEY, "SUGGEST_ITEM_KEY");

    // missing entries read as empty strings
    EXPECT_EQ(ArenaItem::LastArena(), "");
    EXPECT_EQ(ArenaItem::NewestItem(), "");
    EXPECT_EQ(OutfitItem::SuggestItem(), "");

    CountPosts();
    ArenaItem::SetNewestItem("B");
    EXPECT_EQ(Store::GetString("NewestArenaKey"), "B");
    // OnNewItem writes the same entry as SetNewestItem, so the later call replaces B with C.
    ArenaItem::OnNewItem("C");
    EXPECT_EQ(Store::GetString("NewestArenaKey"), "C");
    // Play clears the pending offer even when another arena is played: C was on offer here and A
    // is started. The entry stays in the store with an empty value.
    ArenaItem::Play("A");
    EXPECT_EQ(Store::GetString("LastArenaKey"), "A");
    EXPECT_TRUE(Store::HasKey("NewestArenaKey"));
    EXPECT_EQ(Store::GetString("NewestArenaKey"), "");
    OutfitItem::SetSuggestItem("B");
    EXPECT_EQ(Store::GetString("SUGGEST_ITEM_KEY"), "B");
    EXPECT_EQ(posts, 0);

    // nothing is cached: the values follow the store
    Store::SetString("LastArenaKey", "Q");
    EXPECT_EQ(ArenaItem::LastArena(), "Q");
}

TEST_F(Arenas, FreshInstallPlaysTheTutorialThenTheOfferedArenaOnceThenRandomOwned) {
    ArenaItem* arenas = ArenaItem::Instance();
    Random::InitState(5);

    // first match: the tutorial, and even entry 0 must now be won
    EXPECT_EQ(arenas->ChooseArena(), "level-tutorial");
    EXPECT_TRUE(arenas->data->owned.empty());
    ArenaItem::Play("level-tutorial");
    EXPECT_EQ(ArenaItem::LastArena(), "level-tutorial");

    // the arena reward screen offers the arena in progress and moves the track on; it is skipped
    EXPECT_EQ(arenas->GetItemInProgress(), "A");
    // The offer must be taken before CreateNewProgress, which moves the track on from A to B.
    // Nothing is unlocked, so the owned list stays empty.
    ArenaItem::SetNewestItem(arenas->GetItemInProgress());
    arenas->CreateNewProgress();
    EXPECT_EQ(arenas->ChooseArena(), "A");
    EXPECT_EQ(arenas->ChooseArena(), "A"); // choosing alone does not use the offer up
    ArenaItem::Play("A");
    EXPECT_EQ(ArenaItem::NewestItem(), "");
    // nothing owned: entry 0 again
    EXPECT_EQ(arenas->ChooseArena(), "A");
    ArenaItem::Play("A");

    // B is offered and claimed: played once, then never twice in a row with A owned too
    EXPECT_EQ(arenas->GetItemInProgress(), "B");
    ArenaItem::SetNewestItem("B");
    arenas->CreateNewProgress();
    arenas->Unlock("A", false);
    arenas->Unlock("B", false);
    EXPECT_EQ(arenas->ChooseArena(), "B");
    ArenaItem::Play("B");
    std::string last = "B";
    // Each Play stores the arena that the next ChooseArena must avoid. With A and B owned and B
    // last, the matches alternate A, B, A and so on.
    for (int match = 0; match < 20; ++match) {
        std::string next = arenas->ChooseArena();
        EXPECT_NE(next, last);
        EXPECT_TRUE(arenas->Owned(next)) << next;
        ArenaItem::Play(next);
        last = next;
    }
}

TEST_F(Arenas, EmptiedOwnedListSurvivesARestartBeforeTheFirstWin) {
    EXPECT_EQ(ArenaItem::Instance()->ChooseArena(), "level-tutorial");
    ArenaItem::Play("level-tutorial");
    // The emptied list must be read back as empty after the restart, not refilled with entry 0.
    Restart();
    ArenaItem* arenas = ArenaItem::Instance();
    EXPECT_EQ(arenas->GetItemInProgress(), "A"); // entry 0 is still the first prize
    EXPECT_TRUE(arenas->data->owned.empty());
}

TEST_F(Arenas, RandomOwnedItemNeverRepeatsTheLastArenaWhenThereIsAnother) {
    struct Case {
        const char* name;
        // JSON array text that is pasted into the save data below.
        const char* owned;
        std::string last;
        std::string newest;
        // Exactly the ids that may come up. With B last and A, B, C owned, both A and C must be
        // seen; with just C owned and last, the answer is entry 0, A.
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"two owned", R"(["A","B"])", "A", "", {"B"}},
        {"two owned, other last", R"(["A","B"])", "B", "", {"A"}},
        {"only the last owned", R"(["A"])", "A", "", {"A"}},
        {"only a later arena owned and last", R"(["C"])", "C", "", {"A"}},
        {"nothing owned", "[]", "level-tutorial", "", {"A"}},
        {"three owned", R"(["A","B","C"])", "B", "", {"A", "C"}},
        {"tutorial last", R"(["B","C"])", "level-tutorial", "", {"B", "C"}},
        // an id no longer listed has no level, and a repeated id weighs no more than once
        {"stale and repeated ids", R"(["Z","B","B","A"])", "A", "", {"B"}},
        {"newest pending, not owned", R"(["A"])", "A", "C", {"C"}},
        {"newest pending equals last", R"(["A","B"])", "A", "A", {"A"}},
    };
    Random::InitState(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Written after Restart and before Instance, so that the new instance loads this case's
        // list.
        Store::SetString("ArenaItem_SAVE_DATA", std::string(R"({"owned":)") + c.owned + "}");
        ArenaItem::SetNewestItem(c.newest);
        ArenaItem* arenas = ArenaItem::Instance();
        std::set<std::string> seen;
        // 100 draws make it practically certain that each candidate turns up, and they also show
        // that drawing does not use up a pending offer.
        for (int i = 0; i < 100; ++i)
            seen.insert(arenas->RandomOwnedItem(c.last));
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(Arenas, MissingAssetGivesNoArenaUnlessOneIsPending) {
    std::filesystem::remove(dir / "ArenaItem.json");
    LogCapture log;
    ArenaItem* arenas = ArenaItem::Instance();
    EXPECT_EQ(arenas->RandomOwnedItem("A"), "");
    EXPECT_EQ(arenas->GetLevelTemplate("level-tutorial"), nullptr);
    ArenaItem::SetNewestItem("B");
    // A pending offer is returned without being looked up in the item list, so it works even with
    // the asset gone.
    EXPECT_EQ(arenas->RandomOwnedItem("A"), "B");
    EXPECT_GE(log.Count(LogLevel::Error, "Please create ItemDefine asset and name to ArenaItem"), 2);
}

TEST_F(Arenas, LevelTemplatesIncludingTheTutorialComeFromTheArenaFolder) {
    Resources::RegisterTemplate("TestArenas/level-tutorial",
                                [] { return GameObject::CreateTemplate("Tutorial"); });
    Resources::RegisterTemplate("TestArenas/B", [] { return GameObject::CreateTemplate("Arena B"); });
    ArenaItem* arenas = ArenaItem::Instance();
    ASSERT_NE(arenas->GetLevelTemplate("level-tutorial"), nullptr);
    EXPECT_EQ(arenas->GetLevelTemplate("level-tutorial")->Name(), "Tutorial");
    EXPECT_EQ(arenas->GetLevelTemplate("B")->Name(), "Arena B");
    // Arena A has no registered template, so the lookup gives null instead of falling back to
    // another level.
    EXPECT_EQ(arenas->GetLevelTemplate("A"), nullptr);
    Resources::UnloadTemplates();
}

TEST_F(Arenas, SuggestedOutfitStaysSetWhileAnotherIsWorn) {
    OutfitItem* outfits = OutfitItem::Instance();
    outfits->Unlock("B", false);
    OutfitItem::SetSuggestItem("B");
    // Neither wearing other outfits nor putting on the suggested one may clear the suggestion.
    outfits->SetCurrent("C");
    outfits->SetCurrent("A");
    EXPECT_EQ(OutfitItem::SuggestItem(), "B");
    outfits->SetCurrent("B");
    EXPECT_EQ(OutfitItem::SuggestItem(), "B"); // only a match started in it clears it
    OutfitItem::SetSuggestItem("");
    EXPECT_EQ(OutfitItem::SuggestItem(), "");
}

} // namespace
