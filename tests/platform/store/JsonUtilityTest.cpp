/*
 * Checks how records are written to JSON text and read back, comparing against exact strings so
 * that key order, spacing and number formatting are all fixed. Each sample record names its stored
 * fields through a macro, and the tests then pass it through ToJson, FromJson and
 * FromJsonOverwrite. Two kinds of bad input are kept apart: a field of the wrong type or range
 * keeps its prior value while the read succeeds, but text that is malformed or is not an object
 * fails as a whole. No state is shared between tests, so they can run in any order.
 */
#include "platform/store/JsonUtility.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using platform::JsonUtility;
using platform::LogCapture;
using platform::LogLevel;

// A record in the global namespace, shaped like the player's stored record.
struct PlayerRecord {
    bool vip = false;
    // A default of true, like the level of 1 below, lets a test tell a kept default from a value
    // that was merely zeroed.
    bool firstOpen = true;
    bool rateShowed = false;
    int coins = 0;
    int gem = 0;
    int level = 1;
    int keyAmount = 0;
    std::string playerName = "Player";
};
// The order of names here is the key order spelled out in the expected strings, so moving one
// changes the written text.
PLATFORM_JSON_RECORD(PlayerRecord, vip, firstOpen, rateShowed, coins, gem, level, keyAmount, playerName)

namespace catalogue {

// Written as its number, so Rare appears as "rarity":1; renumbering the values would change the
// meaning of text already written.
enum class Rarity { Common = 0, Rare = 1 };

struct ItemSave {
    std::string id;
    int count = 1;
    Rarity rarity = Rarity::Common;
};
PLATFORM_JSON_RECORD(ItemSave, id, count, rarity)

// Nested records, lists of records and of strings, a map and an optional.
struct Inventory {
    std::vector<ItemSave> items;
    std::vector<std::string> newIds;
    // The default differs from a plain ItemSave, which shows whether a partial nested object is
    // merged into this value or replaces it.
    ItemSave equipped{"starter", 1, Rarity::Common};
    // std::map iterates in key order, so the written order does not depend on insertion order.
    std::map<std::string, int> playCounts;
    // An empty optional is written as null, and null reads back as empty.
    std::optional<float> lastPosition;
    double totalSeconds = 0;
};
PLATFORM_JSON_RECORD(Inventory, items, newIds, equipped, playCounts, lastPosition, totalSeconds)

// Fields listed inside the struct; the listed order, not the declared one, is the JSON order.
struct Settings {
    float volume = 1.f;
    uint8_t quality = 2;
    int64_t seed = 0;
    PLATFORM_JSON_RECORD_FRIEND(Settings, seed, volume, quality)
};

} // namespace catalogue

TEST(JsonUtility, NewRecordWritesFieldsInDeclarationOrderWithNoSpaces) {
    EXPECT_EQ(JsonUtility::ToJson(PlayerRecord{}),
              R"({"vip":false,"firstOpen":true,"rateShowed":false,"coins":0,"gem":0,"level":1,"keyAmount":0,)"
              R"("playerName":"Player"})");
}

TEST(JsonUtility, RecordRoundTrips) {
    // 2147483647 is the largest 32-bit int, and the name mixes non-ASCII letters with a quote, a
    // backslash and a newline, which must be escaped.
    PlayerRecord record{true, false, true, -5, 2147483647, 42, 3, "Zoë \"the\" 拳手\\\n"};
    std::string text = JsonUtility::ToJson(record);
    EXPECT_EQ(text,
              R"({"vip":true,"firstOpen":false,"rateShowed":true,"coins":-5,"gem":2147483647,"level":42,)"
              R"("keyAmount":3,"playerName":"Zoë \"the\" 拳手\\\n"})");
    std::optional<PlayerRecord> back = JsonUtility::FromJson<PlayerRecord>(text);
    ASSERT_TRUE(back);
    // Comparing the rewritten text covers all listed fields at once, without needing an equality
    // operator on the record.
    EXPECT_EQ(JsonUtility::ToJson(*back), text);
    EXPECT_EQ(back->playerName, record.playerName);
}

TEST(JsonUtility, MissingAndUnknownFieldsAreHarmless) {
    auto record = JsonUtility::FromJson<PlayerRecord>(R"({"coins":250,"somethingElse":[1,2],"vip":true})");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->coins, 250);
    EXPECT_TRUE(record->vip);
    EXPECT_EQ(record->level, 1);
    EXPECT_EQ(record->playerName, "Player");
    EXPECT_TRUE(record->firstOpen);

    auto empty = JsonUtility::FromJson<PlayerRecord>("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(JsonUtility::ToJson(*empty), JsonUtility::ToJson(PlayerRecord{}));
}

TEST(JsonUtility, WrongTypedFieldKeepsItsDefault) {
    struct Case {
        const char* json;
        std::function<bool(const PlayerRecord&)> fieldKeptDefault;
    };
    // Numbers are neither converted nor squeezed to fit: 1.5 is not cut to 1, and -2147483649, one
    // below the int range, does not wrap.
    const Case cases[] = {
        {R"({"coins":"12"})", [](const PlayerRecord& r) { return r.coins == 0; }},
        {R"({"coins":1.5})", [](const PlayerRecord& r) { return r.coins == 0; }},
        {R"({"coins":99999999999})", [](const PlayerRecord& r) { return r.coins == 0; }},
        {R"({"coins":-2147483649})", [](const PlayerRecord& r) { return r.coins == 0; }},
        {R"({"coins":true})", [](const PlayerRecord& r) { return r.coins == 0; }},
        {R"({"level":null})", [](const PlayerRecord& r) { return r.level == 1; }},
        {R"({"firstOpen":0})", [](const PlayerRecord& r) { return r.firstOpen; }},
        {R"({"vip":"true"})", [](const PlayerRecord& r) { return !r.vip; }},
        {R"({"playerName":7})", [](const PlayerRecord& r) { return r.playerName == "Player"; }},
        {R"({"playerName":{"first":"A"}})", [](const PlayerRecord& r) { return r.playerName == "Player"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // the other fields of the same text still read
        std::string text = std::string(c.json).insert(1, R"("gem":9,)");
        // Index 1 is just after the opening brace, so {"coins":"12"} becomes
        // {"gem":9,"coins":"12"}. The inserted piece ends in a comma, so a case must hold at least
        // one field.
        auto record = JsonUtility::FromJson<PlayerRecord>(text);
        ASSERT_TRUE(record);
        EXPECT_TRUE(c.fieldKeptDefault(*record));
        EXPECT_EQ(record->gem, 9);
    }
}

TEST(JsonUtility, BrokenJsonGivesNothingAndThrowsNothing) {
    // Some entries are valid JSON but not objects, such as [1,2], 42 and null; they are refused
    // just like the syntax errors.
    const char* broken[] = {
        "",
        "{",
        "not json",
        R"({"coins":})",
        R"({"coins":1,})",
        R"({"coins":1} trailing)",
        "[1,2]",
        "\"text\"",
        "42",
        "null",
        "{\"playerName\":\"\xff\xfe\"}",
        "{'coins':1}",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // Created anew for each text, so the count below covers just this text's two reads, one
        // warning from each.
        LogCapture log;
        EXPECT_EQ(JsonUtility::FromJson<PlayerRecord>(text), std::nullopt);
        PlayerRecord kept;
        // 77 is neither the default 0 nor the 1 found in some broken texts, so both a reset and a
        // partly applied read would show. In {"coins":1,} the field comes before the error, yet
        // must not be stored.
        kept.coins = 77;
        EXPECT_FALSE(JsonUtility::FromJsonOverwrite(text, kept));
        EXPECT_EQ(kept.coins, 77);
        EXPECT_EQ(log.Count(LogLevel::Warning, "JSON: "), 2);
    }
    // a NUL inside the view ends nothing early: the bytes after it make the text invalid
    EXPECT_EQ(JsonUtility::FromJson<PlayerRecord>(std::string_view("{}\0{}", 5)), std::nullopt);
}

TEST(JsonUtility, OverwriteKeepsFieldsTheTextLacks) {
    PlayerRecord record;
    record.coins = 10;
    record.playerName = "Kim";
    // A wrong-typed field does not make the call fail, and coins stays at the caller's 10 rather
    // than going back to the default 0.
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"gem":4,"coins":"bad"})", record));
    EXPECT_EQ(record.gem, 4);
    EXPECT_EQ(record.coins, 10);
    EXPECT_EQ(record.playerName, "Kim");
}

TEST(JsonUtility, NestedRecordsAndListsRoundTrip) {
    using namespace catalogue;
    Inventory inventory;
    inventory.items = {{"hat_red", 2, Rarity::Rare}, {"glove", 1, Rarity::Common}};
    inventory.newIds = {"hat_red", "键"};
    inventory.equipped = {"hat_red", 1, Rarity::Rare};
    // Given out of order on purpose: the expected text has arena1 before arena2.
    inventory.playCounts = {{"arena2", 4}, {"arena1", 7}};
    inventory.lastPosition = 0.1f;
    inventory.totalSeconds = 12.5;

    std::string text = JsonUtility::ToJson(inventory);
    EXPECT_EQ(text, R"({"items":[{"id":"hat_red","count":2,"rarity":1},{"id":"glove","count":1,"rarity":0}],)"
                    R"("newIds":["hat_red","键"],"equipped":{"id":"hat_red","count":1,"rarity":1},)"
                    R"("playCounts":{"arena1":7,"arena2":4},"lastPosition":0.1,"totalSeconds":12.5})");
    auto back = JsonUtility::FromJson<Inventory>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(JsonUtility::ToJson(*back), text);
    ASSERT_EQ(back->items.size(), 2u);
    EXPECT_EQ(back->items[0].rarity, Rarity::Rare);
    EXPECT_EQ(back->lastPosition, 0.1f);

    // an empty record writes empty lists and a null optional
    EXPECT_EQ(JsonUtility::ToJson(Inventory{}),
              R"({"items":[],"newIds":[],"equipped":{"id":"starter","count":1,"rarity":0},"playCounts":{},)"
              R"("lastPosition":null,"totalSeconds":0.0})");
}

TEST(JsonUtility, NestedFieldsDefaultOneByOne) {
    using namespace catalogue;
    // list elements start from the element's defaults; a nested record keeps what the text lacks
    auto inventory = JsonUtility::FromJson<Inventory>(
        R"({"items":[{"id":"a"},{"count":5}],"equipped":{"count":3},"lastPosition":null})");
    ASSERT_TRUE(inventory);
    ASSERT_EQ(inventory->items.size(), 2u);
    EXPECT_EQ(inventory->items[0].id, "a");
    EXPECT_EQ(inventory->items[0].count, 1);
    EXPECT_EQ(inventory->items[1].id, "");
    EXPECT_EQ(inventory->items[1].count, 5);
    EXPECT_EQ(inventory->equipped.id, "starter");
    EXPECT_EQ(inventory->equipped.count, 3);
    EXPECT_EQ(inventory->lastPosition, std::nullopt);

    // a list with an element of the wrong kind keeps the whole default list
    Inventory before;
    before.newIds = {"kept"};
    before.items = {{"kept", 1, Rarity::Common}};
    // The first item is valid by itself but is not kept once "y" fails, and the call still returns
    // true.
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"newIds":["a",3],"items":[{"id":"x"},"y"],"equipped":[]})",
                                               before));
    EXPECT_EQ(before.newIds, std::vector<std::string>{"kept"});
    ASSERT_EQ(before.items.size(), 1u);
    EXPECT_EQ(before.items[0].id, "kept");
    EXPECT_EQ(before.equipped.id, "starter");
}

TEST(JsonUtility, FieldsListedInsideTheStructAndNumberLimits) {
    using catalogue::Settings;
    Settings settings;
    // This is -(2^53 + 1), which a double cannot hold, so passing the seed through floating point
    // would change its last digit.
    settings.seed = -9007199254740993;
    settings.volume = 0.3f;
    std::string text = JsonUtility::ToJson(settings);
    EXPECT_EQ(text, R"({"seed":-9007199254740993,"volume":0.3,"quality":2})");
    auto back = JsonUtility::FromJson<Settings>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seed, settings.seed);
    EXPECT_EQ(back->volume, 0.3f);

    // an 8-bit field takes 255 but not 256 or -1; a float field takes no number beyond float
    EXPECT_EQ(JsonUtility::FromJson<Settings>(R"({"quality":255})")->quality, 255);
    // Neither value wraps: 256 does not become 0 and -1 does not become 255. The read itself
    // succeeds, which is why the result can be dereferenced directly.
    EXPECT_EQ(JsonUtility::FromJson<Settings>(R"({"quality":256})")->quality, 2);
    EXPECT_EQ(JsonUtility::FromJson<Settings>(R"({"quality":-1})")->quality, 2);
    EXPECT_EQ(JsonUtility::FromJson<Settings>(R"({"volume":1e300})")->volume, 1.f);
    // A whole number without a decimal point is accepted for a float field.
    EXPECT_EQ(JsonUtility::FromJson<Settings>(R"({"volume":2})")->volume, 2.f);
}

TEST(JsonUtility, FloatsWriteTheirShortestFormAndNonFiniteAsNull) {
    using catalogue::Settings;
    // 16777217 is 2^24 + 1, which float cannot hold, so the literal is already 16777216 before
    // anything is written.
    const std::pair<float, const char*> cases[] = {
        {0.1f, "0.1"},
        {1.f, "1.0"},
        {-2.5f, "-2.5"},
        {1e-7f, "1e-07"},
        {3.4028235e38f, "3.4028235e+38"},
        {16777217.f, "16777216.0"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto& [value, written] : cases) {
        SCOPED_TRACE(written);
        Settings settings;
        settings.volume = value;
        std::string text = JsonUtility::ToJson(settings);
        EXPECT_EQ(text, std::string(R"({"seed":0,"volume":)") + written + R"(,"quality":2})");
        auto back = JsonUtility::FromJson<Settings>(text);
        ASSERT_TRUE(back);
        // NaN never equals itself, so the non-finite cases need their own check.
        if (std::isfinite(value))
            EXPECT_EQ(back->volume, value);
        else
            EXPECT_EQ(back->volume, 1.f) << "null keeps the default";
    }
}

TEST(JsonUtility, InvalidUtf8IsReplacedWhenWriting) {
    PlayerRecord record;
    record.playerName = "bad\xff name";
    std::string text = JsonUtility::ToJson(record);
    auto back = JsonUtility::FromJson<PlayerRecord>(text);
    ASSERT_TRUE(back) << text;
    // The bytes EF BF BD are U+FFFD, the replacement character, standing in for the single bad
    // byte. Since reading rejects invalid UTF-8, the replacement is what lets this text be read
    // back, though the original byte is lost.
    EXPECT_EQ(back->playerName, "bad\xEF\xBF\xBD name");
}
