/*
 * Runs the prefs subcommand inside the test process: arguments are parsed by CLI11, the command
 * works on a temporary data folder, and its exit code and two output streams are compared. Store
 * is shared by the whole process, so tests that open it directly close it again before the next
 * command uses the same file.
 */
#include "app/PrefsCommand.h"

#include "platform/engine/Log.h"
#include "platform/store/Store.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using platform::Store;
using platform::StoreValueType;
namespace fs = std::filesystem;

namespace {

// What one command line gave. The code starts at -1 so that an unset result does not look like a
// real exit code, and err holds either the parser's message or what Run wrote to its error stream.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

class PrefsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "prefs-command-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer; afterwards pattern is the real folder name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // A store left open by an earlier test would otherwise stay in use here.
        Store::Close();
    }
    void TearDown() override {
        // The database is closed before its folder is deleted.
        Store::Close();
        fs::remove_all(dir_);
    }

    // Parses `knockabout prefs <args>` and runs it on the test's data folder.
    Outcome Prefs(std::vector<std::string> args) {
        args.insert(args.begin(), {"knockabout", "prefs"});
        // These pointers refer into the strings of args, so args must not change from here until
        // parsing is done.
        std::vector<const char*> argv;
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        // A fresh parser and command for each call keep options of an earlier call from leaking
        // into this one.
        CLI::App app{"test", "knockabout"};
        PrefsCommand prefs(app);
        Outcome outcome;
        try {
            app.parse(static_cast<int>(argv.size()), argv.data());
        } catch (const CLI::ParseError& e) {
            // A parse failure never reaches Run. It is given the usage code here, so callers check
            // parser mistakes and mistakes found by Run in the same way.
            outcome.code = PrefsCommand::USAGE_ERROR;
            outcome.err = e.what();
            return outcome;
        }
        EXPECT_TRUE(prefs.Chosen());
        std::ostringstream out, err;
        outcome.code = prefs.Run(dir_, out, err);
        outcome.out = out.str();
        outcome.err = err.str();
        return outcome;
    }

    fs::path DbFile() const { return dir_ / PrefsCommand::FILE_NAME; }

    fs::path dir_;
};

// Each case writes and reads through separate command runs, so the value has to survive in the
// file.
TEST_F(PrefsCommandTest, SetStoresEachTypeAndGetPrintsIt) {
    struct Case {
        const char* type;
        const char* value;
        const char* printed;
        StoreValueType stored;
    };
    // The int cases include both ends of the 32-bit range. Floats print in their shortest form, so
    // -3e2 comes back as -300 and 1 has no decimal point. All cases reuse one key, so setting it
    // must also be able to change its type, as from int to float at 0.1.
    const Case cases[] = {
        {"int", "0", "0", StoreValueType::Int},
        {"int", "-5", "-5", StoreValueType::Int},
        {"int", "2147483647", "2147483647", StoreValueType::Int},
        {"int", "-2147483648", "-2147483648", StoreValueType::Int},
        {"float", "0.1", "0.1", StoreValueType::Float},
        {"float", "-3e2", "-300", StoreValueType::Float},
        {"float", "1", "1", StoreValueType::Float},
        {"string", "Player One", "Player One", StoreValueType::String},
        {"string", R"({"vip":false,"coins":0})", R"({"vip":false,"coins":0})", StoreValueType::String},
        {"string", "", "", StoreValueType::String},
        {"string", "42", "42", StoreValueType::String},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        Outcome set = Prefs({"set", "key", c.type, c.value});
        EXPECT_EQ(set.code, PrefsCommand::OK) << set.err;
        EXPECT_EQ(set.out, "");
        Outcome get = Prefs({"get", "key"});
        EXPECT_EQ(get.code, PrefsCommand::OK) << get.err;
        // Only a newline is added to the value, so the empty string prints as a bare line end.
        EXPECT_EQ(get.out, std::string(c.printed) + "\n");

        // saved to the file with the asked-for type
        ASSERT_TRUE(Store::Open(DbFile()));
        // The printed text cannot show the type: 42 looks the same as a string or an int. The type
        // is therefore read from the store itself.
        EXPECT_EQ(Store::KeyType("key"), c.stored);
        Store::Close();
    }
}

TEST_F(PrefsCommandTest, ListPrintsSortedTabSeparatedLines) {
    // Before anything is stored, the list is empty rather than an error.
    EXPECT_EQ(Prefs({"list"}).out, "");
    ASSERT_TRUE(Store::Open(DbFile()));
    Store::SetInt("SoundOn", 1);
    Store::SetFloat("LevelListPosition", 0.5f);
    Store::SetString("user.dat", R"({"coins":3})");
    Store::SetString("note", "two\tcolumns\nand lines");
    Store::SetInt("MusicOn", 0);
    Store::Close();

    Outcome list = Prefs({"list"});
    EXPECT_EQ(list.code, PrefsCommand::OK);
    // Uppercase sorts before lowercase, so SoundOn precedes note. The tab and newline inside the
    // note are printed as backslash escapes, which keeps one entry to a line and three columns to
    // an entry; quotes stay as they are.
    EXPECT_EQ(list.out, "LevelListPosition\tfloat\t0.5\n"
                        "MusicOn\tint\t0\n"
                        "SoundOn\tint\t1\n"
                        "note\tstring\ttwo\\tcolumns\\nand lines\n"
                        "user.dat\tstring\t{\"coins\":3}\n");
    EXPECT_EQ(list.err, "");
}

// Stores 7 first, so that the last check can show that none of the failed commands touched it.
TEST_F(PrefsCommandTest, MistakesExitWithTwoAndChangeNothing) {
    ASSERT_EQ(Prefs({"set", "K", "int", "7"}).code, PrefsCommand::OK);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each message is a fragment searched for in the error text. Just outside the int range lies
    // -2147483649, one below the minimum, and 1e50 is beyond the largest float, about 3.4e38. A
    // leading space, an empty value, nan and inf are refused too, and type names are
    // case-sensitive.
    const Case cases[] = {
        {{"set", "K", "integer", "1"}, "unknown type \"integer\"; use int, float or string"},
        {{"set", "K", "Int", "1"}, "unknown type \"Int\""},
        {{"set", "K", "int", "abc"}, "\"abc\" is not an int"},
        {{"set", "K", "int", "99999999999"}, "\"99999999999\" is not an int"},
        {{"set", "K", "int", "-2147483649"}, "is not an int"},
        {{"set", "K", "int", "1.5"}, "\"1.5\" is not an int"},
        {{"set", "K", "int", " 1"}, "is not an int"},
        {{"set", "K", "int", ""}, "\"\" is not an int"},
        {{"set", "K", "float", "abc"}, "\"abc\" is not a float"},
        {{"set", "K", "float", "nan"}, "\"nan\" is not a float"},
        {{"set", "K", "float", "inf"}, "\"inf\" is not a float"},
        {{"set", "K", "float", "1e50"}, "\"1e50\" is not a float"},
        {{"get", "Missing"}, "no key \"Missing\" in " + DbFile().string()},
        {{"delete", "Missing"}, "no key \"Missing\""},
        {{"set", "K", "int"}, "VALUE is required"},
        {{"get"}, "KEY is required"},
        {{}, "choose one of list, get, set, delete or reset"},
        {{"frobnicate"}, "not expected: frobnicate"},
        {{"list", "extra"}, "not expected: extra"},
    };
    for (const Case& c : cases) {
        // Brackets make empty arguments and leading spaces visible in a failure trace, as in [set]
        // [K] [int] [ 1].
        std::string joined;
        for (const std::string& arg : c.args)
            joined += "[" + arg + "] ";
        SCOPED_TRACE(joined);
        Outcome outcome = Prefs(c.args);
        EXPECT_EQ(outcome.code, PrefsCommand::USAGE_ERROR);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(Prefs({"get", "K"}).out, "7\n") << "no mistake changed the stored value";
}

// Three keys are stored and b is deleted, so the reset must count 2. After it the list is empty
// and asking for a is a usage error again.
TEST_F(PrefsCommandTest, DeleteAndReset) {
    Prefs({"set", "a", "int", "1"});
    Prefs({"set", "b", "string", "x"});
    Prefs({"set", "c", "float", "2.5"});

    Outcome removed = Prefs({"delete", "b"});
    EXPECT_EQ(removed.code, PrefsCommand::OK);
    EXPECT_EQ(Prefs({"list"}).out, "a\tint\t1\nc\tfloat\t2.5\n");

    Outcome reset = Prefs({"reset"});
    EXPECT_EQ(reset.code, PrefsCommand::OK);
    EXPECT_EQ(reset.out, "removed 2 keys from " + DbFile().string() + "\n");
    EXPECT_EQ(Prefs({"list"}).out, "");
    EXPECT_EQ(Prefs({"get", "a"}).code, PrefsCommand::USAGE_ERROR);
}

// The order matters: every command before the last one must leave the folder without a database,
// and only the valid set creates it. List and reset succeed with no file, while get and delete
// report the missing key.
TEST_F(PrefsCommandTest, ReadingVerbsDoNotCreateTheFile) {
    EXPECT_EQ(Prefs({"list"}).code, PrefsCommand::OK);
    EXPECT_EQ(Prefs({"reset"}).code, PrefsCommand::OK);
    EXPECT_EQ(Prefs({"get", "x"}).code, PrefsCommand::USAGE_ERROR);
    EXPECT_EQ(Prefs({"delete", "x"}).code, PrefsCommand::USAGE_ERROR);
    // A bad value is refused before the file is created.
    EXPECT_EQ(Prefs({"set", "x", "int", "nope"}).code, PrefsCommand::USAGE_ERROR);
    EXPECT_FALSE(fs::exists(DbFile()));
    EXPECT_EQ(Prefs({"set", "x", "int", "1"}).code, PrefsCommand::OK);
    EXPECT_TRUE(fs::exists(DbFile()));
}

TEST_F(PrefsCommandTest, ValuesThatLookLikeOptions) {
    // negative numbers are values; other dashes need "--" first
    EXPECT_EQ(Prefs({"set", "n", "float", "-0.25"}).code, PrefsCommand::OK);
    EXPECT_EQ(Prefs({"get", "n"}).out, "-0.25\n");
    // The parser consumes the bare double dash, so only the text after it is stored.
    EXPECT_EQ(Prefs({"set", "s", "string", "--", "--not-an-option"}).code, PrefsCommand::OK);
    EXPECT_EQ(Prefs({"get", "s"}).out, "--not-an-option\n");
}

TEST_F(PrefsCommandTest, StoreProblemsGoToTheErrorStream) {
    {
        // The inner block closes the stream, so the bytes are on disk before the command opens the
        // file.
        std::ofstream garbage(DbFile(), std::ios::binary);
        garbage << "definitely not a database";
    }
    Outcome list = Prefs({"list"});
    // An unusable database does not fail the command: it is moved aside, the problem is reported
    // on the error stream, and the list is that of an empty store.
    EXPECT_EQ(list.code, PrefsCommand::OK);
    EXPECT_EQ(list.out, "");
    EXPECT_NE(list.err.find("STORE: " + DbFile().string() + " is not a usable database"), std::string::npos)
        << list.err;
    // Only the start of the new name is checked, up to the part after the last dash.
    EXPECT_NE(list.err.find("moved it to " + DbFile().string() + ".corrupt-"), std::string::npos) << list.err;

    // a data folder that cannot be made: exit 1
    fs::path blocker = dir_ / "blocker";
    // The temporary stream closes at the end of this statement, leaving a regular file. No folder
    // can be made beneath a file, so creating blocker/sub has to fail.
    std::ofstream(blocker) << "a file";
    CLI::App app{"test", "knockabout"};
    // The Prefs helper always runs on the test's own folder, so this case parses and runs the
    // command by hand to pass another one.
    PrefsCommand prefs(app);
    const char* argv[] = {"knockabout", "prefs", "set", "k", "int", "1"};
    app.parse(6, argv);
    std::ostringstream out, err;
    EXPECT_EQ(prefs.Run(blocker / "sub", out, err), PrefsCommand::STORE_FAILED);
    EXPECT_NE(err.str().find("cannot use the store at " + (blocker / "sub" / "prefs.db").string()),
              std::string::npos)
        << err.str();
}

} // namespace
