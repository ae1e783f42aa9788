/*
 * Puts the store through killed processes, damaged files, unusable paths and a locked database,
 * then checks what is left. The kill tests fork a child that writes through Store and dies by
 * SIGKILL, after which the parent opens the same file. The damage tests put bytes or tables
 * straight on disk before Open and look for the file that was moved aside. Store keeps one state
 * for the process, so a fork happens only while the parent has it closed, and a helper that
 * reopens it leaves it open for the caller.
 */
#include "StoreTestSupport.h"

#include "platform/engine/Log.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using platform::LogCapture;
using platform::LogLevel;
using platform::Store;
using store_test::QuickCheck;
using store_test::ReadBytes;
using store_test::StoreFixture;
using store_test::WriteBytes;
namespace fs = std::filesystem;

namespace {

// The files in the folder whose name starts with the prefix, sorted.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    // Directory order is unspecified. After sorting, a moved database comes before its own journal
    // files, because its name is a prefix of theirs; the damage test relies on this when it takes
    // the first entry.
    std::sort(found.begin(), found.end());
    return found;
}

// After a reopen the store must accept, save and read back a new value.
void ExpectHealthy(const fs::path& file) {
    // The store must already be open on this file, and it is open again at the end, so the caller
    // has to close it. The check runs on a second connection beside the store's own.
    EXPECT_EQ(QuickCheck(file), "ok");
    Store::SetString("health", "fine");
    EXPECT_TRUE(Store::Save());
    // Closing and reopening makes the value below come from the file and not from memory.
    Store::Close();
    ASSERT_TRUE(Store::Open(file));
    EXPECT_EQ(Store::GetString("health"), "fine");
}

} // namespace

TEST_F(StoreFixture, KilledProcessKeepsEverythingSavedBeforeTheKill) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit, so none of the test framework's cleanup inherited from
        // the parent runs twice. Each failing step has its own exit code, which the parent prints.
        if (!Store::Open(DbFile())) _exit(3);
        Store::SetInt("coins", 120);
        Store::SetFloat("LevelListPosition", 0.25f);
        Store::SetString("user.dat", R"({"coins":120})");
        if (!Store::Save()) _exit(4);
        // These three changes are never saved. After the reopen coins must be 120 again, "unsaved"
        // absent and user.dat back.
        Store::SetInt("coins", 999);
        Store::SetInt("unsaved", 1);
        Store::DeleteKey("user.dat");
        // SIGKILL cannot be caught, so neither Close nor a destructor gets a chance to write the
        // pending changes.
        raise(SIGKILL);
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // SQLite merges and removes the -wal file when the last connection closes normally. Finding it
    // here shows there was no clean close, so the Open below has to recover the saved values from
    // it.
    EXPECT_TRUE(fs::exists(DbFile().string() + "-wal")) << "the kill left the log unmerged";

    // The capture starts before Open so that an error logged during recovery is counted.
    LogCapture log;
    ASSERT_TRUE(Store::Open(DbFile()));
    EXPECT_EQ(log.Count(LogLevel::Error, "STORE"), 0);
    EXPECT_EQ(Store::GetInt("coins"), 120);
    EXPECT_EQ(Store::GetFloat("LevelListPosition"), 0.25f);
    EXPECT_EQ(Store::GetString("user.dat"), R"({"coins":120})");
    EXPECT_FALSE(Store::HasKey("unsaved"));
    ExpectHealthy(DbFile());
}

// A writer saves batches as fast as it can and reports each finished Save through a pipe; it is
// killed at random moments, mostly in the middle of a transaction. Every reopen must show a
// whole batch: the last reported one or the one after it, never a mix.
TEST_F(StoreFixture, KillsAtRandomMomentsNeverLoseOrTearASavedBatch) {
    constexpr int ROUNDS = 12;
    constexpr int KEYS_PER_BATCH = 40;
    // The fixed seed repeats the same delays in each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> delayMicros(2000, 25000);
    int committed = 0;

    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            if (!Store::Open(DbFile())) _exit(3);
            // ten seconds is far past any kill; it only stops a writer that was never killed
            auto stopAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Numbering goes on from the batch in the file, so text from an earlier round can't
            // pass for a new batch. If the last round left 57, this one starts at 58.
            for (int batch = Store::GetInt("batch") + 1; std::chrono::steady_clock::now() < stopAt; ++batch) {
                // The number and the 40 strings go into the same Save, so after a reopen "batch"
                // tells which suffix each key must have. In batch 58, key27 is 300 times 'b' (27 %
                // 26 = 1) followed by 58.
                Store::SetInt("batch", batch);
                for (int k = 0; k < KEYS_PER_BATCH; ++k)
                    Store::SetString("key" + std::to_string(k),
                                     std::string(300, 'a' + k % 26) + std::to_string(batch));
                if (!Store::Save()) _exit(4);
                // The report comes only after Save has succeeded. A kill between the two leaves
                // the file one batch ahead of the last report, which is why the parent also
                // accepts reported + 1. An int is far below the pipe's atomic write size, so a
                // report arrives whole or not at all.
                if (write(pipeFds[1], &batch, sizeof batch) != sizeof batch) _exit(5);
            }
            _exit(0);
        }
        // If the parent kept this write end open, the read loop further down would block forever
        // instead of reaching end of file once the writer is dead.
        close(pipeFds[1]);
        // Kill at a random moment after the writer's first save of this round, so every round
        // tests a kill in the middle of writing however slow the build (sanitizers) or machine.
        int first = 0;
        // Blocks until the first report arrives, or returns short if the writer exits without one.
        bool started = read(pipeFds[0], &first, sizeof first) == sizeof first;
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);

        // With no report from this round, the batch found at the end of the previous round is the
        // last one known to be saved.
        int reported = started ? first : committed;
        int batch = 0;
        // The writer has been reaped, so this drains what is left in the pipe and stops at end of
        // file. With reports 58, 59 and 60, first is 58 and reported ends at 60, so the file may
        // hold 60 or 61.
        while (read(pipeFds[0], &batch, sizeof batch) == sizeof batch)
            reported = batch;
        close(pipeFds[0]);

        LogCapture log;
        ASSERT_TRUE(Store::Open(DbFile()));
        EXPECT_EQ(log.Count(LogLevel::Error, "STORE"), 0);
        int stored = Store::GetInt("batch");
        EXPECT_TRUE(stored == reported || stored == reported + 1)
            << "stored " << stored << ", reported " << reported;
        if (stored > 0) {
            for (int k = 0; k < KEYS_PER_BATCH; ++k)
                ASSERT_EQ(Store::GetString("key" + std::to_string(k)),
                          std::string(300, 'a' + k % 26) + std::to_string(stored))
                    << "key" << k << " is from another batch";
        }
        // The batch actually found, not the one reported, is the baseline for the next round.
        committed = stored;
        Store::Close();
        EXPECT_EQ(QuickCheck(DbFile()), "ok");
    }
    // Each round waits for a report before its kill and the numbers carry on from round to round,
    // so 12 rounds reach at least 12 unless a round's progress was lost.
    EXPECT_GE(committed, ROUNDS) << "the writer should save at least one batch per round";
}

namespace {

// One way to spoil a database before Open sees it. The name labels failures, and make runs with
// the store closed and a path in an empty folder.
struct DamageCase {
    const char* name;
    // writes the damaged file (and maybe journal files) at the given path
    std::function<void(const fs::path&)> make;
};

// Appends whole copies and cuts the last one to length: a 30-byte text needs 274 copies (8220
// bytes) to fill 8192. The text must not be empty, or the loop would never end.
std::string Repeat(const std::string& text, size_t bytes) {
    std::string out;
    while (out.size() < bytes)
        out += text;
    out.resize(bytes);
    return out;
}

// The cases go from bytes that are no database at all to a sound SQLite file with the wrong table,
// so detection can't rest on the header alone. The list is built on the first call and lives until
// the program ends.
const std::vector<DamageCase>& DamageCases() {
    static const std::vector<DamageCase> cases = {
        {"garbage bytes with journal files",
         [](const fs::path& file) {
             WriteBytes(file, Repeat("this is not a database at all ", 8192));
             WriteBytes(file.string() + "-wal", Repeat("wal?", 100));
             WriteBytes(file.string() + "-shm", Repeat("shm?", 100));
         }},
        {"database header over garbage",
         [](const fs::path& file) {
             // The explicit length 16 keeps the zero byte that ends the SQLite header string;
             // converting the literal without it would stop at that byte. The file comes to 16 +
             // 4080 = 4096 bytes.
             WriteBytes(file, std::string("SQLite format 3\0", 16) + std::string(4080, '\xab'));
         }},
        {"damaged pages in a real store",
         [](const fs::path& file) {
             ASSERT_TRUE(Store::Open(file));
             for (int i = 0; i < 300; ++i)
                 Store::SetString("key" + std::to_string(i), std::string(500, 'v'));
             // Closing first puts the data into the main file, so the bytes read next are the
             // complete database.
             Store::Close();
             std::string bytes = ReadBytes(file);
             // Guards the fill below, which would run past the end of a shorter file. 300 values
             // of 500 bytes give about 150,000 bytes, well over the 20,480 needed.
             ASSERT_GT(bytes.size(), 5 * 4096u);
             // Overwrites bytes 8192 to 20479 and leaves the first 8192 intact, so the file still
             // starts like a valid database and the damage shows only deeper in.
             std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 5 * 4096, '\x5a');
             WriteBytes(file, bytes);
         }},
        {"a prefs table with other columns",
         [](const fs::path& file) {
             // SQLite itself finds nothing wrong with this file; it counts as damaged because its
             // prefs table has no key, type or value column.
             ASSERT_EQ(store_test::ExecRaw(file, "CREATE TABLE prefs(name TEXT, score INTEGER);"
                                                 "INSERT INTO prefs VALUES('someone', 3)"),
                       0);
         }},
    };
    return cases;
}

} // namespace

TEST_F(StoreFixture, DamagedFileIsMovedAsideAndAnEmptyStoreStarts) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps moved files of one case out of the counts of the next.
        store_test::TempFolder folder;
        fs::path file = folder.Path() / "prefs.db";
        c.make(file);
        // Both facts are recorded before Open, which moves these files away.
        bool hadWal = fs::exists(file.string() + "-wal");
        std::string damaged = ReadBytes(file);

        LogCapture log;
        ASSERT_TRUE(Store::Open(file));
        EXPECT_TRUE(Store::Keys().empty());

        // the damaged file keeps its bytes under a timestamped name, journal files alongside
        std::vector<fs::path> moved = FilesStartingWith(folder.Path(), "prefs.db.corrupt-");
        ASSERT_FALSE(moved.empty());
        fs::path aside = moved.front();
        EXPECT_TRUE(
            std::regex_match(aside.filename().string(), std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})")))
            << aside;
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files.
        EXPECT_TRUE(ReadBytes(aside) == damaged) << "the moved file keeps its bytes";
        // With journal files there are three matches: the database, its -wal and its -shm, all
        // under the same new name.
        EXPECT_EQ(moved.size(), hadWal ? 3u : 1u);
        if (hadWal) {
            EXPECT_TRUE(fs::exists(aside.string() + "-wal"));
            EXPECT_TRUE(fs::exists(aside.string() + "-shm"));
        }

        // one error names both paths
        std::vector<platform::LogEntry> errors;
        for (const auto& entry : log.Entries())
            if (entry.level == LogLevel::Error) errors.push_back(entry);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].message.find("STORE: " + file.string()), std::string::npos) << errors[0].message;
        EXPECT_NE(errors[0].message.find(aside.string()), std::string::npos) << errors[0].message;

        ExpectHealthy(file);
        // ExpectHealthy leaves the store open, and the folder is deleted at the end of this pass,
        // so the file must be closed first.
        Store::Close();
    }
}

TEST_F(StoreFixture, EachDamagedFileGetsItsOwnName) {
    for (int i = 0; i < 3; ++i) {
        // From the second pass on, this replaces the new database the previous Open created. The
        // names carry a time in whole seconds, so quick passes would collide if nothing else told
        // them apart. The digit is the eighth byte, which is why the check below compares the
        // first 8.
        WriteBytes(DbFile(), "broken " + std::to_string(i) + Repeat(" junk", 1000));
        ASSERT_TRUE(Store::Open(DbFile()));
        Store::Close();
    }
    std::vector<fs::path> moved = FilesStartingWith(folder_.Path(), "prefs.db.corrupt-");
    ASSERT_EQ(moved.size(), 3u) << "three moves within a second or two must not overwrite each other";
    std::set<std::string> contents;
    for (const fs::path& path : moved)
        contents.insert(ReadBytes(path).substr(0, 8));
    EXPECT_EQ(contents, (std::set<std::string>{"broken 0", "broken 1", "broken 2"}));
}

TEST_F(StoreFixture, EmptyFileIsANewDatabaseNotDamage) {
    // SQLite takes a file of zero length for a database with nothing in it yet, so nothing has to
    // be moved aside.
    WriteBytes(DbFile(), "");
    LogCapture log;
    ASSERT_TRUE(Store::Open(DbFile()));
    EXPECT_EQ(log.Count(LogLevel::Error, "STORE"), 0);
    EXPECT_TRUE(FilesStartingWith(folder_.Path(), "prefs.db.corrupt-").empty());
    ExpectHealthy(DbFile());
}

TEST_F(StoreFixture, UnusablePathFallsBackToMemory) {
    // A regular file in the middle of a path makes folder creation fail for every user, including
    // root, whom missing permissions would not stop.
    WriteBytes(folder_.Path() / "blocker", "a file where a folder should be");
    struct PathCase {
        const char* name;
        fs::path file;
    };
    const PathCase cases[] = {
        {"folder cannot be created", folder_.Path() / "blocker" / "sub" / "prefs.db"},
        {"the path is a folder", folder_.Path()},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(Store::Open(c.file));
        EXPECT_FALSE(Store::IsOpen());
        EXPECT_EQ(log.Count(LogLevel::Error, "STORE: cannot"), 1);
        // The first log entry must be the error from Open, since the capture starts just before
        // it.
        EXPECT_NE(log.Entries().front().message.find(c.file.string()), std::string::npos);
        Store::SetInt("kept", 1);
        EXPECT_EQ(Store::GetInt("kept"), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, "values are kept in memory only"), 1);
        Store::Close();
    }
    EXPECT_TRUE(fs::is_directory(folder_.Path())) << "a folder is never moved aside";
    EXPECT_TRUE(FilesStartingWith(folder_.Path(), "prefs.db.corrupt-").empty());
}

TEST_F(StoreFixture, FailedWriteKeepsTheValuesAndRetriesAfterADelay) {
    ASSERT_TRUE(Store::Open(DbFile()));
    Store::SetInt("old", 1);
    // Saving first leaves "new" as the only pending change later, hence the "1 changes" in the
    // expected message.
    ASSERT_TRUE(Store::Save());

    // another connection holds the write lock for longer than the store waits
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbFile().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything, and holds it until
    // COMMIT.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    Store::SetInt("new", 2);
    EXPECT_FALSE(Store::Save());
    EXPECT_EQ(log.Count(LogLevel::Error, "STORE: could not write 1 changes to " + DbFile().string()), 1);
    EXPECT_TRUE(Store::HasUnsavedChanges());
    EXPECT_EQ(Store::GetInt("new"), 2);

    // once the lock is gone, the next Update after a second writes the batch
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The test clock has not moved since the failed Save, so this is half of the new delay and the
    // next 0.5 completes the second.
    now_ += 0.5;
    Store::Update();
    EXPECT_TRUE(Store::HasUnsavedChanges()) << "the failed write restarted the delay";
    now_ += 0.5;
    Store::Update();
    EXPECT_FALSE(Store::HasUnsavedChanges());
    auto rows = store_test::ReadRawRows(DbFile());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->at("new").text, "2");
    EXPECT_EQ(rows->size(), 2u);
}
