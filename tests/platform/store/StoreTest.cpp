/*
 * Checks the store's everyday contract: values and types, deletion, key order, delayed writing and
 * work without a file. Tests change values through Store and then look from two sides, through its
 * getters and through ReadRawRows, whose separate connection sees only what was committed; the
 * difference shows whether a change is still pending. A Close followed by Open forces values to
 * come from the file instead of memory. Time moves only when a test adds to now_, and a delayed
 * write needs a call to Update after that.
 */
#include "StoreTestSupport.h"

#include "platform/engine/Log.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

using platform::LogCapture;
using platform::LogLevel;
using platform::Store;
using platform::StoreValueType;
using store_test::ReadRawRows;
using store_test::StoreFixture;

namespace {

using Value = std::variant<int32_t, float, std::string>;

// The alternative held in value picks the setter and getter, while type and storage are what the
// store and SQLite must then report, so the three have to agree.
struct RoundTripCase {
    std::string key;
    Value value;
    StoreValueType type;
    const char* storage; // SQLite storage class a raw client sees
};

// Covers the edges of each type: the int limits, a float below the smallest normal one (1e-38),
// infinity, empty text, text with a zero byte inside, an empty key and a key that looks like SQL.
// Keys must be unique, because the test compares the number of cases with the number of stored
// keys. NaN has its own test, as it never equals itself.
const std::vector<RoundTripCase>& RoundTripCases() {
    static const std::vector<RoundTripCase> cases = {
        {"zero", int32_t{0}, StoreValueType::Int, "integer"},
        {"negative", int32_t{-42}, StoreValueType::Int, "integer"},
        {"intMin", std::numeric_limits<int32_t>::min(), StoreValueType::Int, "integer"},
        {"intMax", std::numeric_limits<int32_t>::max(), StoreValueType::Int, "integer"},
        {"tenth", 0.1f, StoreValueType::Float, "real"},
        {"negativeFloat", -3.75f, StoreValueType::Float, "real"},
        {"tiny", 1e-38f, StoreValueType::Float, "real"},
        {"huge", std::numeric_limits<float>::max(), StoreValueType::Float, "real"},
        {"infinite", std::numeric_limits<float>::infinity(), StoreValueType::Float, "real"},
        {"empty", std::string(), StoreValueType::String, "text"},
        {"json", std::string(R"({"vip":false,"coins":0})"), StoreValueType::String, "text"},
        {"chinese", std::string("玩家名字"), StoreValueType::String, "text"},
        {"controls", std::string("tab\tline\nquote' \"end"), StoreValueType::String, "text"},
        {"embeddedNul", std::string("a\0b", 3), StoreValueType::String, "text"},
        {"", int32_t{7}, StoreValueType::Int, "integer"},
        {"'); DROP TABLE prefs; --", std::string("still here"), StoreValueType::String, "text"},
        {"键", int32_t{3}, StoreValueType::Int, "integer"},
    };
    return cases;
}

void SetValue(const std::string& key, const Value& value) {
    // get_if gives null for the alternatives not held, so exactly one of the three setters runs.
    if (auto* i = std::get_if<int32_t>(&value)) Store::SetInt(key, *i);
    if (auto* f = std::get_if<float>(&value)) Store::SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&value)) Store::SetString(key, *s);
}

// Reads the key with the getter of the value's type, with a default that differs from it.
void ExpectValue(const RoundTripCase& c) {
    SCOPED_TRACE("key \"" + c.key + "\"");
    // Stops this case early if the key is missing, as the getters below would only return their
    // defaults.
    ASSERT_TRUE(Store::HasKey(c.key));
    EXPECT_EQ(Store::KeyType(c.key), c.type);
    if (auto* i = std::get_if<int32_t>(&c.value)) {
        // Flipping the lowest bit always gives another number and can't overflow: 2147483647
        // becomes 2147483646, where adding 1 would be undefined.
        EXPECT_EQ(Store::GetInt(c.key, *i ^ 1), *i);
    } else if (auto* f = std::get_if<float>(&c.value)) {
        // The default is 7, or 8 if the value itself is 7, so a getter that falls back to it is
        // caught.
        EXPECT_EQ(Store::GetFloat(c.key, *f == 7.f ? 8.f : 7.f), *f);
    } else {
        const std::string& s = std::get<std::string>(c.value);
        EXPECT_EQ(Store::GetString(c.key, s + "x"), s);
    }
}

} // namespace

TEST_F(StoreFixture, ValuesRoundTripInMemoryAndThroughTheFile) {
    ASSERT_TRUE(Store::Open(DbFile()));
    // All values are set before the first is read, so a key that disturbs another one shows up.
    for (const RoundTripCase& c : RoundTripCases())
        SetValue(c.key, c.value);
    for (const RoundTripCase& c : RoundTripCases())
        ExpectValue(c);

    ASSERT_TRUE(Store::Save());
    Store::Close();
    EXPECT_FALSE(Store::HasKey("zero")) << "Close empties the store";

    // The same checks again, this time on values loaded from the file.
    ASSERT_TRUE(Store::Open(DbFile()));
    for (const RoundTripCase& c : RoundTripCases())
        ExpectValue(c);
    // Catches keys that were added or merged on the way, which checking the known keys one by one
    // would miss.
    EXPECT_EQ(Store::Keys().size(), RoundTripCases().size());

    // what another SQLite client sees: the type code and a matching storage class
    auto rows = ReadRawRows(DbFile());
    ASSERT_TRUE(rows);
    for (const RoundTripCase& c : RoundTripCases()) {
        ASSERT_TRUE(rows->count(c.key)) << c.key;
        // The number in the type column must equal the enumerator's value, so renumbering
        // StoreValueType would break files already written.
        EXPECT_EQ(rows->at(c.key).type, static_cast<int>(c.type)) << c.key;
        EXPECT_EQ(rows->at(c.key).storage, c.storage) << c.key;
    }
    EXPECT_EQ(rows->at("negative").text, "-42");
    EXPECT_EQ(rows->at("json").text, R"({"vip":false,"coins":0})");
}

TEST_F(StoreFixture, NanFloatSurvivesTheFile) {
    ASSERT_TRUE(Store::Open(DbFile()));
    // SQLite has no NaN and turns one bound as a double into NULL, so this value can't be taken
    // for granted like other floats.
    Store::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Store::Close();
    ASSERT_TRUE(Store::Open(DbFile()));
    EXPECT_EQ(Store::KeyType("nan"), StoreValueType::Float);
    // The default is an ordinary number, so a NaN here can't be the fallback.
    EXPECT_TRUE(std::isnan(Store::GetFloat("nan", 1.f)));
}

TEST_F(StoreFixture, ReadingAnotherTypeGivesTheDefault) {
    ASSERT_TRUE(Store::Open(DbFile()));
    Store::SetInt("i", 5);
    Store::SetFloat("f", 2.5f);
    Store::SetString("s", "12");

    // The first pass reads values just set. The reopen at its end makes the second pass read the
    // loaded ones, and the store is open again after the loop.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopening");
        EXPECT_EQ(Store::GetFloat("i", -1.f), -1.f);
        EXPECT_EQ(Store::GetString("i", "def"), "def");
        EXPECT_EQ(Store::GetInt("f", 9), 9);
        EXPECT_EQ(Store::GetString("f", "def"), "def");
        EXPECT_EQ(Store::GetInt("s", 9), 9) << "a numeric string is still a string";
        EXPECT_EQ(Store::GetFloat("s", -1.f), -1.f);
        // A missing key acts like a key of another type: the given default comes back, or zero or
        // empty text when none is given.
        EXPECT_EQ(Store::GetInt("missing", 3), 3);
        EXPECT_EQ(Store::GetFloat("missing"), 0.f);
        EXPECT_EQ(Store::GetString("missing"), "");
        Store::Close();
        ASSERT_TRUE(Store::Open(DbFile()));
    }

    // a write of another type replaces the value and its type
    Store::SetString("i", "now text");
    EXPECT_EQ(Store::KeyType("i"), StoreValueType::String);
    EXPECT_EQ(Store::GetInt("i", 0), 0);
    // The reopen shows that the new type replaced the old row in the file too.
    Store::Close();
    ASSERT_TRUE(Store::Open(DbFile()));
    EXPECT_EQ(Store::GetString("i"), "now text");
}

TEST_F(StoreFixture, HasKeyDeleteKeyAndDeleteAll) {
    ASSERT_TRUE(Store::Open(DbFile()));
    Store::SetInt("a", 1);
    Store::SetInt("b", 2);
    Store::SetString("c", "three");
    ASSERT_TRUE(Store::Save());

    EXPECT_TRUE(Store::HasKey("a"));
    EXPECT_FALSE(Store::HasKey("A")) << "keys are case-sensitive";
    EXPECT_EQ(Store::KeyType("zzz"), std::nullopt);

    Store::DeleteKey("a");
    // Deleting a key that does not exist must do nothing and must not make the Save below fail.
    Store::DeleteKey("never-set");
    EXPECT_FALSE(Store::HasKey("a"));
    EXPECT_EQ(Store::GetInt("a", -1), -1);
    ASSERT_TRUE(Store::Save());
    // The raw read shows that the row itself is gone from the file, leaving 2 of the 3.
    auto rows = ReadRawRows(DbFile());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2u);
    EXPECT_FALSE(rows->count("a"));

    // DeleteAll, then a new write in the same batch: only the new key is left
    Store::DeleteAll();
    EXPECT_TRUE(Store::Keys().empty());
    Store::SetInt("after", 4);
    ASSERT_TRUE(Store::Save());
    rows = ReadRawRows(DbFile());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->at("after").text, "4");

    // Reopening shows that the cleared keys do not come back from the file.
    Store::Close();
    ASSERT_TRUE(Store::Open(DbFile()));
    EXPECT_EQ(Store::Keys(), std::vector<std::string>{"after"});
}

TEST_F(StoreFixture, KeysAreSortedByteWise) {
    ASSERT_TRUE(Store::Open(DbFile()));
    for (const char* key : {"b", "aa", "C", "a", "PLAY_COUNT_PREFIX_2", "PLAY_COUNT_PREFIX_10"})
        Store::SetInt(key, 1);
    // Bytes decide the order, not the alphabet or numbers: capitals come before small letters,
    // "_10" before "_2" because '1' is less than '2', and "a" before "aa" because a prefix comes
    // first.
    std::vector<std::string> expected = {"C", "PLAY_COUNT_PREFIX_10", "PLAY_COUNT_PREFIX_2", "a", "aa", "b"};
    EXPECT_EQ(Store::Keys(), expected);
    Store::Close();
    ASSERT_TRUE(Store::Open(DbFile()));
    EXPECT_EQ(Store::Keys(), expected);
}

TEST_F(StoreFixture, WritesReachTheFileOnlyAtSaveOrAfterOneSecond) {
    ASSERT_TRUE(Store::Open(DbFile()));
    // Opens a new connection on each call, so it sees committed rows only. It also gives false
    // when the table can't be read.
    auto stored = [&](const std::string& key) {
        auto rows = ReadRawRows(DbFile());
        return rows && rows->count(key) > 0;
    };

    // the delay counts from the oldest unsaved write, not the newest
    Store::SetInt("first", 1);
    // The first write happens at 100.0 and the second at 100.6. Update must do nothing at 100.999
    // and write both at 101.0; counted from the newest write, the flush would wait until 101.6.
    now_ += 0.6;
    Store::SetInt("second", 2);
    Store::Update();
    EXPECT_FALSE(stored("first"));
    now_ += 0.399;
    Store::Update();
    EXPECT_FALSE(stored("first")) << "0.999 s is not yet a second";
    EXPECT_TRUE(Store::HasUnsavedChanges());
    now_ += 0.001;
    Store::Update();
    EXPECT_TRUE(stored("first"));
    EXPECT_TRUE(stored("second"));
    EXPECT_FALSE(Store::HasUnsavedChanges());

    // after a flush the next write starts a new second
    now_ += 5.0;
    Store::SetInt("third", 3);
    now_ += 0.5;
    Store::Update();
    EXPECT_FALSE(stored("third"));
    now_ += 0.5;
    Store::Update();
    EXPECT_TRUE(stored("third"));

    // Save writes at once, whatever the clock says
    Store::SetInt("saved", 4);
    // A deletion waits for the next write just as a new value does, and both go out in the same
    // Save.
    Store::DeleteKey("first");
    EXPECT_FALSE(stored("saved"));
    ASSERT_TRUE(Store::Save());
    EXPECT_TRUE(stored("saved"));
    EXPECT_FALSE(stored("first"));

    // Close writes too
    Store::SetString("closing", "bye");
    EXPECT_FALSE(stored("closing"));
    Store::Close();
    EXPECT_TRUE(stored("closing"));
}

TEST_F(StoreFixture, RewritingTheSameValueIsNotAnUnsavedChange) {
    ASSERT_TRUE(Store::Open(DbFile()));
    Store::SetInt("SoundOn", 1);
    ASSERT_TRUE(Store::Save());
    // The value equals the saved one, so there is nothing to write and no delay starts.
    Store::SetInt("SoundOn", 1);
    EXPECT_FALSE(Store::HasUnsavedChanges());
    // The comparison includes the type: int 1 and float 1.0 are different values to the store.
    Store::SetFloat("SoundOn", 1.f);
    EXPECT_TRUE(Store::HasUnsavedChanges()) << "same number, other type";
}

TEST_F(StoreFixture, WithoutADatabaseTheStoreWorksInMemoryAndWarnsOnce) {
    LogCapture log;
    EXPECT_FALSE(Store::IsOpen());
    EXPECT_TRUE(Store::FilePath().empty());
    // Called before any value is set, as happens in each frame of a program that has not opened a
    // file.
    Store::Update();
    EXPECT_EQ(log.Count("STORE: no database open"), 0) << "the per-frame step alone does not warn";

    // Several writes, a Save and a late Update follow, and together they may log one warning only.
    Store::SetInt("coins", 5);
    Store::SetString("name", "Ann");
    Store::DeleteKey("name");
    EXPECT_EQ(Store::GetInt("coins"), 5);
    EXPECT_FALSE(Store::HasKey("name"));
    EXPECT_FALSE(Store::Save()) << "there is nowhere to save to";
    now_ += 10;
    Store::Update();
    EXPECT_EQ(log.Count(LogLevel::Warning, "STORE: no database open; values are kept in memory only"), 1);
    // The warning is the only entry, so the failed Save did not add an error of its own.
    EXPECT_EQ(log.Entries().size(), 1u);

    // values written before Open stay, as unsaved writes over what the file holds
    ASSERT_TRUE(Store::Open(DbFile()));
    EXPECT_TRUE(Store::IsOpen());
    EXPECT_EQ(Store::FilePath(), DbFile());
    EXPECT_EQ(Store::GetInt("coins"), 5);
    EXPECT_TRUE(Store::HasUnsavedChanges());
    ASSERT_TRUE(Store::Save());
    auto rows = ReadRawRows(DbFile());
    ASSERT_TRUE(rows);
    // "name" was set and deleted before Open, so it leaves no row and "coins" is alone.
    EXPECT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->at("coins").text, "5");
}

TEST_F(StoreFixture, OpenCreatesMissingFolders) {
    std::filesystem::path file = folder_.Path() / "a" / "b" / "c" / "prefs.db";
    ASSERT_TRUE(Store::Open(file));
    Store::SetInt("x", 1);
    // Close has to write the pending value, so the file checked below is a complete database.
    Store::Close();
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(store_test::QuickCheck(file), "ok");
}

TEST_F(StoreFixture, OpeningAnotherFileWritesAndClosesTheFirst) {
    std::filesystem::path other = folder_.Path() / "other.db";
    ASSERT_TRUE(Store::Open(DbFile()));
    Store::SetInt("inFirst", 1);
    // There is no Save or Close before this: Open itself must write out the pending value of the
    // first file and then start without its keys.
    ASSERT_TRUE(Store::Open(other));
    EXPECT_EQ(Store::FilePath(), other);
    EXPECT_FALSE(Store::HasKey("inFirst"));
    auto rows = ReadRawRows(DbFile());
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->count("inFirst"));
}

TEST_F(StoreFixture, RowsWhoseValueDoesNotMatchTheirTypeAreSkipped) {
    // The value column has no declared type, so SQLite keeps each value in the class it was
    // inserted with, and a row can contradict its type code. 'tooBig' is above the int32 limit of
    // 2147483647, and 'badType' carries the code 7.
    ASSERT_EQ(store_test::ExecRaw(
                  DbFile(), "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                            "INSERT INTO prefs VALUES('good', 0, 12), ('textAsInt', 0, 'abc'),"
                            "('tooBig', 0, 99999999999), ('badType', 7, 1), ('wholeFloat', 1, 3),"
                            "('blobString', 2, x'00ff')"),
              0);
    // Started before Open, because the warnings are logged while the rows are loaded.
    LogCapture log;
    ASSERT_TRUE(Store::Open(DbFile()));
    EXPECT_EQ(Store::GetInt("good"), 12);
    EXPECT_EQ(Store::GetFloat("wholeFloat"), 3.f) << "an integer in a float row is still a number";
    EXPECT_EQ(Store::Keys(), (std::vector<std::string>{"good", "wholeFloat"}));
    // Each skipped row must be named in one warning of its own, and the good rows still load.
    for (const char* key : {"textAsInt", "tooBig", "badType", "blobString"})
        EXPECT_EQ(log.Count(LogLevel::Warning, std::string("key \"") + key + "\""), 1) << key;
}
