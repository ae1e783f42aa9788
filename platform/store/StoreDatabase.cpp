#include "platform/store/StoreDatabase.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>

namespace platform {
namespace {

// A writer from another process (the prefs command next to a running game) holds the lock for
// a few milliseconds; waiting a quarter second covers that without stalling a frame for long.
constexpr int BUSY_TIMEOUT_MS = 250;

constexpr const char* CREATE_TABLE_SQL =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* SELECT_ALL_SQL = "SELECT key, type, value FROM prefs";
constexpr const char* UPSERT_SQL =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* DELETE_ONE_SQL = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* DELETE_ALL_SQL = "DELETE FROM prefs";

// True for the result codes that mean the file's content is not a usable database.
bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a statement that answers with one text row (a pragma) and returns its result code.
int QueryText(sqlite3* db, const char* sql, std::string& answer) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code != SQLITE_OK) return code;
    code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        answer = text ? reinterpret_cast<const char*>(text) : "";
        code = SQLITE_OK;
    } else if (code == SQLITE_DONE) {
        answer.clear();
        code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return code;
}

// Reads the value column of a row according to its declared type; nullopt when they disagree.
std::optional<StoreValue> ReadValue(sqlite3_stmt* statement, int64_t type) {
    int storage = sqlite3_column_type(statement, 2);
    switch (type) {
    case 0:
        if (storage == SQLITE_INTEGER) {
            int64_t value = sqlite3_column_int64(statement, 2);
            if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
                return StoreValue(static_cast<int32_t>(value));
        }
        return std::nullopt;
    case 1:
        // SQLite stores a NaN as NULL.
        if (storage == SQLITE_NULL) return StoreValue(std::numeric_limits<float>::quiet_NaN());
        if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)
            return StoreValue(static_cast<float>(sqlite3_column_double(statement, 2)));
        return std::nullopt;
    case 2:
        if (storage == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(statement, 2);
            int bytes = sqlite3_column_bytes(statement, 2);
            return StoreValue(std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)));
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// True for a missing or empty file (SQLite makes a new database) and for one that begins
// with the SQLite header; anything else is left to StoreDatabase::MoveAside.
bool StartsLikeDatabase(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) == 0) return true;
    static constexpr char HEADER[] = "SQLite format 3"; // 16 bytes with its terminating zero
    char start[sizeof HEADER] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(start, sizeof start);
    return in.gcount() == sizeof start && std::memcmp(start, HEADER, sizeof HEADER) == 0;
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

StoreDatabase::~StoreDatabase() {
    Close();
}

StoreDatabase::OpenResult StoreDatabase::Open(const std::filesystem::path& file, std::vector<StoreRow>& rows,
                                              std::vector<std::string>& skippedKeys, std::string& error) {
    Close();
    rows.clear();
    skippedKeys.clear();

    // Closes again and classifies the failure by its result code.
    auto fail = [&](int code) {
        error = Describe(code);
        Close();
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };

    // SQLite is not let near a file that does not even start like a database: opening it would
    // throw away the -wal and -shm files that go with it
    if (!StartsLikeDatabase(file)) {
        error = "the file does not start with an SQLite header";
        return OpenResult::Damaged;
    }

    int code = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) return fail(code);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        Close();
        error = "the file is read-only";
        return OpenResult::Failed;
    }

    // the first read of the file tells a database from anything else; quick_check then walks
    // every page, which takes a few milliseconds for a store of this size
    std::string answer;
    code = QueryText(db_, "PRAGMA quick_check", answer);
    if (code != SQLITE_OK) return fail(code);
    if (answer != "ok") {
        Close();
        error = "integrity check failed: " + answer;
        return OpenResult::Damaged;
    }

    // a prefs table of another shape belongs to someone else: set the file aside unchanged
    code = QueryText(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", answer);
    if (code != SQLITE_OK) return fail(code);
    if (answer != "0" && !PrepareReadAndWrite(error)) {
        int prepareCode = sqlite3_extended_errcode(db_);
        Close();
        return (prepareCode & 0xff) == SQLITE_ERROR || IsDamage(prepareCode) ? OpenResult::Damaged
                                                                             : OpenResult::Failed;
    }

    // WAL with synchronous=NORMAL: a commit survives any crash of the process; a file system
    // without shared memory refuses WAL and keeps the rollback journal, which is slower but as safe
    code = QueryText(db_, "PRAGMA journal_mode=WAL", answer);
    if (code != SQLITE_OK) return fail(code);
    journalMode_ = answer;
    code = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code);
    code = sqlite3_exec(db_, CREATE_TABLE_SQL, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code);

    if ((!selectAll_ && !PrepareReadAndWrite(error)) || !Prepare(DELETE_ONE_SQL, deleteOne_, error) ||
        !Prepare(DELETE_ALL_SQL, deleteAll_, error) || !Prepare("BEGIN IMMEDIATE", begin_, error) ||
        !Prepare("COMMIT", commit_, error) || !Prepare("ROLLBACK", rollback_, error)) {
        Close();
        return OpenResult::Failed;
    }

    // read every row; a value that does not fit its type is skipped, not fatal
    while ((code = sqlite3_step(selectAll_)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(selectAll_, 0);
        std::string key(keyText ? reinterpret_cast<const char*>(keyText) : "",
                        static_cast<size_t>(sqlite3_column_bytes(selectAll_, 0)));
        std::optional<StoreValue> value;
        if (sqlite3_column_type(selectAll_, 1) == SQLITE_INTEGER)
            value = ReadValue(selectAll_, sqlite3_column_int64(selectAll_, 1));
        if (value)
            rows.push_back({std::move(key), std::move(*value)});
        else
            skippedKeys.push_back(std::move(key));
    }
    sqlite3_reset(selectAll_);
    if (code != SQLITE_DONE) {
        rows.clear();
        skippedKeys.clear();
        return fail(code);
    }
    return OpenResult::Opened;
}

void StoreDatabase::Close() {
    for (sqlite3_stmt** statement :
         {&selectAll_, &upsert_, &deleteOne_, &deleteAll_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool StoreDatabase::Write(bool clearFirst, const std::vector<StoreChange>& changes, std::string& error) {
    if (!db_) {
        error = "no database open";
        return false;
    }
    if (!Execute(begin_, error)) return false;

    bool ok = !clearFirst || Execute(deleteAll_, error);
    for (const StoreChange& change : changes) {
        if (!ok) break;
        const std::string& key = *change.key;
        if (!change.value) {
            sqlite3_bind_text(deleteOne_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = Execute(deleteOne_, error);
            continue;
        }
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(change.value->index()));
        if (auto* i = std::get_if<int32_t>(change.value))
            sqlite3_bind_int(upsert_, 3, *i);
        else if (auto* f = std::get_if<float>(change.value))
            sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
        else {
            const std::string& s = std::get<std::string>(*change.value);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        ok = Execute(upsert_, error);
    }
    if (ok) ok = Execute(commit_, error);

    // a failed statement or commit leaves the transaction open: undo it
    if (!ok && sqlite3_get_autocommit(db_) == 0) {
        std::string ignored;
        Execute(rollback_, ignored);
    }
    return ok;
}

std::optional<std::filesystem::path> StoreDatabase::MoveAside(const std::filesystem::path& file,
                                                              std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;

    // pick a name no earlier move has taken
    const std::string base = file.string() + ".corrupt-" + TimeStamp();
    std::string target = base;
    for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
        target = base + "-" + std::to_string(n);

    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // the journal files go with it: a stale -wal next to a fresh database would be replayed into it
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path from = file.string() + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, target + suffix, ec);
        if (ec && !fs::remove(from, ec)) {
            error = "could not move or remove " + from.string();
            return std::nullopt;
        }
    }
    return fs::path(target);
}

bool StoreDatabase::PrepareReadAndWrite(std::string& error) {
    return Prepare(SELECT_ALL_SQL, selectAll_, error) && Prepare(UPSERT_SQL, upsert_, error);
}

bool StoreDatabase::Prepare(const char* sql, sqlite3_stmt*& statement, std::string& error) {
    int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code == SQLITE_OK) return true;
    error = Describe(code);
    return false;
}

bool StoreDatabase::Execute(sqlite3_stmt* statement, std::string& error) {
    int code = sqlite3_step(statement);
    bool ok = code == SQLITE_DONE || code == SQLITE_ROW;
    if (!ok) error = Describe(code);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

std::string StoreDatabase::Describe(int code) const {
    std::string text = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    return text + " (SQLite code " + std::to_string(code) + ")";
}

} // namespace platform
