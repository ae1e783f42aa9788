/*
 * Gives the store tests a temporary folder, raw access to the database file and a fixture that
 * resets the store. Each SQL helper opens and closes its own connection per call, so it can look
 * at a file the store has open and sees committed data only. The fixture closes the store at both
 * ends of a test, because its state would otherwise carry over into the next one.
 */
#include "StoreTestSupport.h"

#include "platform/engine/Log.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace store_test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "store-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the pointer
    // it returns leads into that same string.
    char* made = mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    path_ = made;
}

TempFolder::~TempFolder() {
    // The overloads with an error code don't throw, which a destructor must not do.
    std::error_code ec;
    // Gives back the owner's rights first, since a folder without them can't be emptied.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

std::optional<std::map<std::string, RawRow>> ReadRawRows(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error and not a new empty database.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite can hand out a connection even when opening fails, so it is closed here too;
        // closing null does nothing.
        sqlite3_close(db);
        return std::nullopt;
    }
    sqlite3_stmt* statement = nullptr;
    std::optional<std::map<std::string, RawRow>> rows;
    if (sqlite3_prepare_v2(db, "SELECT key, type, typeof(value), CAST(value AS TEXT) FROM prefs", -1,
                           &statement, nullptr) == SQLITE_OK) {
        // From here on an empty table gives an empty map, while a failed prepare, such as for a
        // missing table, leaves nullopt.
        rows.emplace();
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            auto text = [&](int column) {
                const unsigned char* t = sqlite3_column_text(statement, column);
                // The byte count keeps zero bytes inside the text. A NULL column gives a null
                // pointer and length 0.
                return std::string(t ? reinterpret_cast<const char*>(t) : "",
                                   static_cast<size_t>(sqlite3_column_bytes(statement, column)));
            };
            (*rows)[text(0)] = RawRow{sqlite3_column_int(statement, 1), text(2), text(3)};
        }
        // The loop also ends on an error, and then the rows read so far are dropped rather than
        // passed off as the whole table.
        if (code != SQLITE_DONE) rows.reset();
    }
    // The statement must go before the connection, which refuses to close while one is left.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

int ExecRaw(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code == SQLITE_OK) code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return code;
}

std::string QuickCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // Only the first row is read: it is "ok" or the first problem found.
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        else
            answer = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return answer;
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void StoreFixture::SetUp() {
    platform::Log::SetConsoleEnabled(false);
    platform::Store::Close();
    // The clock reads this fixture's now_, so it must be removed before the fixture is destroyed.
    platform::Store::SetClockForTesting([this] { return now_; });
}

void StoreFixture::TearDown() {
    // Closed while the clock and the folder still exist, because Close may write pending values.
    platform::Store::Close();
    platform::Store::SetClockForTesting(nullptr);
}

} // namespace store_test
