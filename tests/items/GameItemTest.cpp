/*
 * Exercises a catalogue of ids together with its saved record: ownership, the equipped id, new
 * flags, the unlock track and random draws. Each test starts from an emptied store and a list of
 * A, B and C, drives the singleton, then compares its in-memory data, the JSON under its save key
 * and the number of OnInteractiveSkin posts. Restart drops the world but keeps the store, which is
 * how loading is tested. The point to watch is which calls save and which post, since some change
 * memory alone.
 */
#include "items/ArenaItem.h"
#include "items/OutfitItem.h"
#include "tests/items/ItemsTestFixture.h"

#include <set>

using namespace platform;

namespace {

using Catalogue = ItemsTest;

using List = std::vector<std::string>;

// The grant of entry zero lives in memory: owned holds A while current stays empty, and Current()
// falls back to the first listed id. Nothing is saved until something changes, so a first start
// leaves no key in the store.
TEST_F(Catalogue, FirstStartOwnsEntryZeroAndStoresNothing) {
    OutfitItem* outfits = OutfitItem::Instance();
    ASSERT_NE(outfits, nullptr);
    EXPECT_EQ(OutfitItem::DefineAssetName(), "OutfitItem");
    EXPECT_EQ(OutfitItem::SaveKey(), "OutfitItem_SAVE_DATA");
    EXPECT_EQ(ArenaItem::SaveKey(), "ArenaItem_SAVE_DATA");
    EXPECT_EQ(outfits->DefaultItem(), "A");
    // True only because DefaultItem() above was an access that loads; Instance() by itself leaves
    // the catalogue unloaded.
    EXPECT_TRUE(outfits->Initialized);
    EXPECT_EQ(outfits->data->owned, List{"A"});
    EXPECT_EQ(outfits->data->current, "");
    EXPECT_EQ(outfits->Current(), "A");
    EXPECT_TRUE(outfits->Owned("A"));
    EXPECT_FALSE(outfits->Owned("a")); // ids compare case-sensitively
    EXPECT_EQ(outfits->GetItemInProgress(), "B");
    EXPECT_FALSE(outfits->HasNew());
    EXPECT_FALSE(outfits->IsFull());
    EXPECT_FALSE(Store::HasKey("OutfitItem_SAVE_DATA"));
    // the two catalogues are separate instances with their own records
    EXPECT_NE(static_cast<void*>(ArenaItem::Instance()), static_cast<void*>(outfits));
    EXPECT_EQ(outfits->GetGameObject()->Name(), "OutfitItem (Singleton)");
}

// Pins the exact text, so a renamed or reordered field fails here. C is unlocked without equipping
// and lands in newUnlocks; B is equipped and goes to current instead, unflagged. The two
// CreateNewProgress calls take the index from 0 to 2.
TEST_F(Catalogue, RecordIsStoredInDeclarationOrderAndLoadsBackAfterARestart) {
    OutfitItem* outfits = OutfitItem::Instance();
    outfits->Unlock("C", false);
    outfits->Unlock("B", true);
    outfits->CreateNewProgress();
    outfits->CreateNewProgress();
    // Set after the last CreateNewProgress, which puts the fill back to 0; in the other order the
    // record would hold 0 instead of 0.5.
    outfits->SetUnlockProgress(0.5f);
    EXPECT_EQ(
        Store::GetString("OutfitItem_SAVE_DATA"),
        R"({"current":"B","owned":["A","C","B"],"newUnlocks":["C"],"unlockIndex":2,"unlockProgress":0.5})");

    // The catalogue is a component of the world that ends here, so the pointer must be fetched
    // again before use.
    Restart();
    outfits = OutfitItem::Instance();
    EXPECT_EQ(outfits->Current(), "B");
    EXPECT_EQ(outfits->data->owned, (List{"A", "C", "B"}));
    EXPECT_TRUE(outfits->IsNew("C"));
    EXPECT_FLOAT_EQ(outfits->UnlockIndex(), 2.f);
    EXPECT_FLOAT_EQ(outfits->UnlockProgress(), 0.5f);
}

// Text that parses to an object is taken as it is, with missing or wrongly typed fields at their
// defaults, so an empty object owns nothing. Text that is no object, or an entry that is no
// string, counts as no record: one warning is logged and the first-start state with A owned is
// used.
TEST_F(Catalogue, StoredRecordsLoadWithDefaultsForMissingOrBrokenParts) {
    struct Case {
        const char* name;
        const char* stored; // null: stored as an int, which is no record text
        List owned;
        std::string current;
        int32_t unlockIndex;
        bool warnsBroken;
    };
    // In the partial case only B is owned, yet Current() gives A: an empty current falls back to
    // the first listed id without asking whether it is owned.
    const Case cases[] = {
        {"partial object", R"({"owned":["B"],"unlockIndex":1})", {"B"}, "A", 1, false},
        // a readable record with nothing owned stays so (the arena track empties it on purpose)
        {"empty object", "{}", {}, "A", 0, false},
        {"wrong field types", R"({"owned":"B","current":7,"unlockIndex":"x"})", {}, "A", 0, false},
        {"not json", "{owned:", {"A"}, "A", 0, true},
        {"json array", R"(["A","B"])", {"A"}, "A", 0, true},
        {"empty text", "", {"A"}, "A", 0, true},
        {"int entry", nullptr, {"A"}, "A", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run makes the catalogue load again, so each case reads the entry stored just below
        // and not the data of the case before.
        Restart();
        if (c.stored)
            Store::SetString("OutfitItem_SAVE_DATA", c.stored);
        else
            Store::SetInt("OutfitItem_SAVE_DATA", 5);
        // Opened before the first access, because the warning is logged while the record loads.
        LogCapture log;
        OutfitItem* outfits = OutfitItem::Instance();
        EXPECT_EQ(outfits->Current(), c.current);
        // Current() above is the access that fills this optional. The check is fatal because the
        // next lines dereference it.
        ASSERT_TRUE(outfits->data.has_value());
        EXPECT_EQ(outfits->data->owned, c.owned);
        EXPECT_FLOAT_EQ(outfits->UnlockIndex(), float(c.unlockIndex));
        EXPECT_EQ(log.Count(LogLevel::Warning, "ITEMS: the stored OutfitItem_SAVE_DATA is not a record"),
                  c.warnsBroken ? 1 : 0);
        // loading alone never writes: a broken string is replaced only by the next change
        if (c.stored) {
            EXPECT_EQ(Store::GetString("OutfitItem_SAVE_DATA"), c.stored);
        }
        // Whatever was stored before, the first real change must leave a readable record,
        // including where the entry was an int or cut-off JSON.
        outfits->Unlock("C", false);
        auto reread = JsonUtility::FromJson<GameItemSave>(Store::GetString("OutfitItem_SAVE_DATA"));
        ASSERT_TRUE(reread.has_value());
        EXPECT_TRUE(reread->Owns("C"));
    }
}

TEST_F(Catalogue, UnlockTrackWalksTheListInOrder) {
    OutfitItem* outfits = OutfitItem::Instance();
    // the candidate is entry unlockIndex mod 3; an owned candidate falls back to the first unowned
    EXPECT_EQ(outfits->GetItemInProgress(), "B"); // index 0: A owned
    outfits->CreateNewProgress();
    EXPECT_EQ(outfits->GetItemInProgress(), "B"); // index 1: B
    outfits->Unlock("B", false);
    EXPECT_EQ(outfits->GetItemInProgress(), "C"); // index 1: B owned
    outfits->CreateNewProgress();
    EXPECT_EQ(outfits->GetItemInProgress(), "C"); // index 2: C
    EXPECT_FALSE(outfits->IsFull());
    outfits->Unlock("C", false);
    // With nothing unowned left the answer is an empty id, which callers have to test for.
    EXPECT_EQ(outfits->GetItemInProgress(), "");
    EXPECT_TRUE(outfits->IsFull());
    // Unlocking does not move the index: it is 2 from the two CreateNewProgress calls, although
    // all three ids are now owned.
    EXPECT_FLOAT_EQ(outfits->UnlockIndex(), 2.f);
}

// The remainder must be brought into 0 to 2 for negative indexes as well. In C++ -1 % 3 is -1, but
// the entry wanted is 2, which is C; -2 gives entry 1, B. Both 3 and -3 give entry 0, the owned A,
// so the fallback to the first unowned id answers B.
TEST_F(Catalogue, UnlockCandidateIsTheIndexModuloTheListLength) {
    struct Case {
        int32_t unlockIndex;
        std::string expected;
    };
    // only A is owned, so every unowned candidate is returned as it is
    for (Case c : {Case{4, "B"}, Case{5, "C"}, Case{3, "B"}, Case{-1, "C"}, Case{-2, "B"}, Case{-3, "B"}}) {
        SCOPED_TRACE(c.unlockIndex);
        Restart();
        Store::SetString("OutfitItem_SAVE_DATA",
                         R"({"owned":["A"],"unlockIndex":)" + std::to_string(c.unlockIndex) + "}");
        EXPECT_EQ(OutfitItem::Instance()->GetItemInProgress(), c.expected);
    }
}

// Both calls save at once, which is why the stored text is parsed here and not the copy in memory.
// The index goes from 0 to 1 while the fill drops from 0.75 to 0, so the next item does not
// inherit the old fill.
TEST_F(Catalogue, CreateNewProgressRestartsTheFillAndSaves) {
    OutfitItem* outfits = OutfitItem::Instance();
    outfits->SetUnlockProgress(0.75f);
    EXPECT_FLOAT_EQ(
        JsonUtility::FromJson<GameItemSave>(Store::GetString("OutfitItem_SAVE_DATA"))->unlockProgress, 0.75f);
    outfits->CreateNewProgress();
    auto stored = JsonUtility::FromJson<GameItemSave>(Store::GetString("OutfitItem_SAVE_DATA"));
    EXPECT_EQ(stored->unlockIndex, 1);
    EXPECT_FLOAT_EQ(stored->unlockProgress, 0.f);
}

// Each change here posts once, so the counter climbs 1, 2, 3. Unlocking C with equip both adds and
// wears it, but still counts as a single post.
TEST_F(Catalogue, UnlockWithoutEquipFlagsNewUntilEquipped) {
    OutfitItem* outfits = OutfitItem::Instance();
    CountPosts();
    outfits->Unlock("B", false);
    EXPECT_EQ(outfits->data->owned, (List{"A", "B"}));
    EXPECT_EQ(outfits->data->newUnlocks, List{"B"});
    EXPECT_TRUE(outfits->HasNew());
    EXPECT_TRUE(outfits->IsNew("B"));
    EXPECT_EQ(outfits->Current(), "A");
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(JsonUtility::FromJson<GameItemSave>(Store::GetString("OutfitItem_SAVE_DATA"))->IsNew("B"));

    // SetCurrent clears the new flag as well as changing the id, and saves both in the same
    // record.
    outfits->SetCurrent("B");
    EXPECT_FALSE(outfits->IsNew("B"));
    EXPECT_FALSE(outfits->HasNew());
    EXPECT_EQ(outfits->Current(), "B");
    EXPECT_EQ(posts, 2);
    auto stored = JsonUtility::FromJson<GameItemSave>(Store::GetString("OutfitItem_SAVE_DATA"));
    EXPECT_EQ(stored->current, "B");
    EXPECT_TRUE(stored->newUnlocks.empty());

    // unlocking with equip puts it on at once and never flags it new
    outfits->Unlock("C", true);
    EXPECT_EQ(outfits->Current(), "C");
    EXPECT_FALSE(outfits->IsNew("C"));
    EXPECT_EQ(posts, 3);
}

// An id that is already owned takes a short path with no post, no save and no new flag. Equip
// still changes the current id, but in memory only: a run that ended before the next save would
// come back wearing A, not B.
TEST_F(Catalogue, UnlockOfAnOwnedIdPostsNothingAndEquipsInMemoryOnly) {
    OutfitItem* outfits = OutfitItem::Instance();
    outfits->Unlock("B", false);
    // Taken after B is unlocked, so the later comparison is with a real record and not with an
    // absent key.
    const std::string stored = Store::GetString("OutfitItem_SAVE_DATA");
    CountPosts();
    outfits->Unlock("A", false);
    EXPECT_EQ(outfits->data->owned, (List{"A", "B"}));
    EXPECT_FALSE(outfits->IsNew("A"));
    EXPECT_EQ(outfits->Current(), "A");
    outfits->Unlock("B", true);
    EXPECT_EQ(outfits->Current(), "B");
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(Store::GetString("OutfitItem_SAVE_DATA"), stored);
    // the next save carries the equipped id
    outfits->SaveData();
    EXPECT_EQ(JsonUtility::FromJson<GameItemSave>(Store::GetString("OutfitItem_SAVE_DATA"))->current, "B");
}

// A refused Equip returns false, logs one warning and neither posts nor saves, so the key does not
// even exist yet. Since SetCurrent skips the check, the current id is no proof of ownership.
TEST_F(Catalogue, EquipTakesOnlyOwnedIdsWhileSetCurrentTakesAny) {
    OutfitItem* outfits = OutfitItem::Instance();
    CountPosts();
    LogCapture log;
    EXPECT_FALSE(outfits->Equip("C"));
    EXPECT_EQ(outfits->Current(), "A");
    EXPECT_EQ(posts, 0);
    EXPECT_FALSE(Store::HasKey("OutfitItem_SAVE_DATA"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "ITEMS: OutfitItem cannot equip 'C': not owned"), 1);

    outfits->Unlock("C", false);
    EXPECT_TRUE(outfits->Equip("C"));
    EXPECT_EQ(outfits->Current(), "C");
    EXPECT_FALSE(outfits->IsNew("C"));

    // the plain setter is for callers that decided themselves (a try-on): it does not check
    outfits->SetCurrent("B");
    EXPECT_EQ(outfits->Current(), "B");
    EXPECT_FALSE(outfits->Owned("B"));
}

TEST_F(Catalogue, IsFullCountsOnlyListedIds) {
    // an id dropped from the list and a repeated id must not make the catalogue look complete
    Store::SetString("OutfitItem_SAVE_DATA", R"({"owned":["A","A","Z"]})");
    OutfitItem* outfits = OutfitItem::Instance();
    // The owned list has three entries, the same number as the catalogue, so comparing sizes would
    // say full. Z is not listed and A counts once, which leaves B and C to unlock.
    EXPECT_FALSE(outfits->IsFull());
    EXPECT_EQ(outfits->GetItemInProgress(), "B");
    outfits->Unlock("B", false);
    outfits->Unlock("C", false);
    EXPECT_TRUE(outfits->IsFull());
}

// Without an entry zero there is nothing to grant or fall back to, so the id getters answer with
// an empty string. IsFull() is true because no listed id is unowned.
TEST_F(Catalogue, EmptyListIsFullWithNoDefault) {
    // Replaces the fixture's definition before the first access, which is when the list is read.
    WriteDefine("OutfitItem", "TestOutfits", {});
    OutfitItem* outfits = OutfitItem::Instance();
    EXPECT_FALSE(outfits->Initialized); // loading waits for the first access
    EXPECT_EQ(outfits->DefaultItem(), "");
    EXPECT_TRUE(outfits->Initialized);
    EXPECT_EQ(outfits->Current(), "");
    EXPECT_TRUE(outfits->data->owned.empty());
    EXPECT_TRUE(outfits->IsFull());
    EXPECT_EQ(outfits->GetItemInProgress(), "");
    EXPECT_EQ(outfits->RandomItem(""), "");
}

// The set of ids seen must equal the expected set, so an id that never comes up fails just as a
// stray one does. Excluding Z changes nothing, as it is not listed.
TEST_F(Catalogue, RandomItemDrawsFromTheWholeListExceptTheExcludedId) {
    struct Case {
        std::string notInclude;
        std::set<std::string> expected;
    };
    OutfitItem* outfits = OutfitItem::Instance();
    // A fixed seed keeps the draws the same from one run of the test to the next.
    Random::InitState(17);
    for (const Case& c : {Case{"", {"A", "B", "C"}}, Case{"B", {"A", "C"}}, Case{"A", {"B", "C"}},
                          Case{"Z", {"A", "B", "C"}}}) {
        SCOPED_TRACE(c.notInclude);
        std::set<std::string> seen;
        // Enough draws for each candidate to turn up: with three even chances, a given id is
        // missed with probability (2/3)^200, about 10^-35.
        for (int i = 0; i < 200; ++i)
            seen.insert(outfits->RandomItem(c.notInclude));
        EXPECT_EQ(seen, c.expected); // owned A is drawn too, and the excluded id never
    }
    WriteDefine("OutfitItem", "TestOutfits", {"X"});
    // The catalogue already holds the old list, so Init() is called by hand to read the new one.
    // With X alone in it, excluding X leaves no candidate and the answer is empty.
    outfits->Init();
    EXPECT_EQ(outfits->RandomItem("X"), "");
    EXPECT_EQ(outfits->RandomItem(""), "X");
}

// ClearOwned empties the list in memory and leaves the stored A and B until the caller saves.
// After SaveData the stored list is empty, and such a record loads back empty instead of being
// given A again.
TEST_F(Catalogue, ClearOwnedNeitherPostsNorSaves) {
    OutfitItem* outfits = OutfitItem::Instance();
    outfits->Unlock("B", false);
    const std::string stored = Store::GetString("OutfitItem_SAVE_DATA");
    CountPosts();
    outfits->ClearOwned();
    EXPECT_FALSE(outfits->Owned("A"));
    EXPECT_FALSE(outfits->Owned("B"));
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(Store::GetString("OutfitItem_SAVE_DATA"), stored);
    outfits->SaveData();
    EXPECT_TRUE(JsonUtility::FromJson<GameItemSave>(Store::GetString("OutfitItem_SAVE_DATA"))->owned.empty());
}

// While the definition is missing the catalogue stays unloaded: getters answer empty, false or
// zero, IsFull() answers true, and the setters do nothing. SaveData must not write in this state,
// or blank data would replace the player's stored record.
TEST_F(Catalogue, MissingAssetLogsOnEveryAccessAnswersSafelyAndKeepsTheStoredRecord) {
    std::filesystem::remove(dir / "OutfitItem.json");
    const std::string stored =
        R"({"current":"B","owned":["A","B"],"newUnlocks":[],"unlockIndex":1,"unlockProgress":0.25})";
    Store::SetString("OutfitItem_SAVE_DATA", stored);
    LogCapture log;
    OutfitItem* outfits = OutfitItem::Instance();
    CountPosts();
    EXPECT_EQ(outfits->Define(), nullptr);
    EXPECT_EQ(outfits->DefaultItem(), "");
    EXPECT_EQ(outfits->Current(), "");
    EXPECT_FALSE(outfits->Owned("A"));
    EXPECT_TRUE(outfits->IsFull());
    EXPECT_EQ(outfits->GetItemInProgress(), "");
    EXPECT_EQ(outfits->RandomItem(""), "");
    EXPECT_EQ(outfits->GetTemplate("A"), nullptr);
    EXPECT_FALSE(outfits->GetPreview("A").has_value());
    EXPECT_FALSE(outfits->HasNew());
    EXPECT_FLOAT_EQ(outfits->UnlockIndex(), 0.f);
    outfits->SetCurrent("C");
    outfits->Unlock("C", true);
    outfits->CreateNewProgress();
    outfits->SetUnlockProgress(1.f);
    outfits->ClearOwned();
    outfits->SaveData();
    EXPECT_FALSE(outfits->Initialized);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(Store::GetString("OutfitItem_SAVE_DATA"), stored);
    // A lower bound for the whole run of calls. After Clear(), two calls must log exactly two
    // lines, which shows that the failure is not remembered and each access tries again.
    EXPECT_GE(log.Count(LogLevel::Error, "Please create ItemDefine asset and name to OutfitItem"), 16);
    log.Clear();
    outfits->Owned("A");
    outfits->IsFull();
    EXPECT_EQ(log.Count(LogLevel::Error, "Please create ItemDefine asset and name to OutfitItem"), 2);

    // once the asset is there the next access loads it and the stored record
    WriteDefine("OutfitItem", "TestOutfits", {"A", "B", "C"});
    // B and not C: the SetCurrent and Unlock calls made while the asset was missing left no trace
    // in memory either.
    EXPECT_EQ(outfits->Current(), "B");
    EXPECT_TRUE(outfits->Initialized);
}

// The file exists but its JSON is cut short, which must end in the same null definition and the
// same error as an absent file.
TEST_F(Catalogue, BrokenDefinitionAssetCountsAsMissing) {
    WriteFile("OutfitItem.json", "{\"list\": [");
    LogCapture log;
    EXPECT_EQ(OutfitItem::Instance()->Define(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Please create ItemDefine asset and name to OutfitItem"), 1);
}

TEST_F(Catalogue, AfterQuitInstanceWarnsAndIsEmpty) {
    // Created before the quit, so the null below comes from quitting and not from a catalogue that
    // was never made.
    ASSERT_NE(OutfitItem::Instance(), nullptr);
    world->Quit();
    LogCapture log;
    // Asking after the quit must not build the catalogue anew, so code that runs during shutdown
    // has to check for null.
    EXPECT_EQ(OutfitItem::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("[Singleton] Instance 'OutfitItem' already destroyed. Returning null."));
    // a new run hands both catalogues out again
    Restart();
    EXPECT_NE(ArenaItem::Instance(), nullptr);
    EXPECT_NE(OutfitItem::Instance(), nullptr);
}

// A template is found under folder plus id, a preview as a PNG in the Preview folder below it. A
// has both and B has neither: the missing template gives null and a warning, the missing preview
// an empty optional.
TEST_F(Catalogue, TemplatesAndPreviewsComeFromTheTemplateFolder) {
    Resources::RegisterTemplate("TestOutfits/A", [] { return GameObject::CreateTemplate("Outfit A"); });
    WriteFile("TestOutfits/Preview/A.png", "png");
    OutfitItem* outfits = OutfitItem::Instance();
    ASSERT_NE(outfits->Define(), nullptr);
    EXPECT_EQ(outfits->Define()->TemplateFolder(), "TestOutfits");
    GameObject* made = outfits->GetTemplate("A");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "Outfit A");
    EXPECT_EQ(outfits->GetPreview("A"), dir / "TestOutfits/Preview/A.png");

    LogCapture log;
    EXPECT_EQ(outfits->GetTemplate("B"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "ITEMS: template TestOutfits/B not found"), 1);
    EXPECT_FALSE(outfits->GetPreview("B").has_value());
    // The fixture's TearDown does not touch templates, so the test unloads them itself.
    Resources::UnloadTemplates();
}

} // namespace
