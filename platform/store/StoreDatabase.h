#pragma once
// The store's SQLite file: opening it in WAL mode, reading every row, writing a batch of
// changes in one transaction, and moving a damaged file aside. Private to platform/store;
// the rest of the game goes through Store.h.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// A stored value; the index order matches StoreValueType (int, float, string).
using StoreValue = std::variant<int32_t, float, std::string>;

/// One row of the prefs table.
struct StoreRow {
    std::string key;
    StoreValue value;
};

/// One change of a batch: the key and its new value, or no value to delete the key.
struct StoreChange {
    const std::string* key;
    const StoreValue* value;
};

class StoreDatabase {
public:
    enum class OpenResult {
        Opened,  ///< the database is open and its rows were read
        Damaged, ///< the file is not a database, is corrupt, or holds a foreign prefs table
        Failed,  ///< the file could not be opened or used (permissions, missing folder, I/O)
    };

    StoreDatabase() = default;
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    /// Opens or creates the file, checks it and reads every well-formed row into `rows`. Rows
    /// whose value does not match their type are left out and their keys put in `skippedKeys`.
    /// On failure the database stays closed and `error` says why.
    OpenResult Open(const std::filesystem::path& file, std::vector<StoreRow>& rows,
                    std::vector<std::string>& skippedKeys, std::string& error);
    /// Closes the database; nothing happens when it is not open.
    void Close();
    /// True while a database is open.
    bool IsOpen() const { return db_ != nullptr; }
    /// The journal mode SQLite granted at Open: "wal" unless the file system refused it.
    const std::string& JournalMode() const { return journalMode_; }

    /// Applies the changes in one transaction, after deleting every row when `clearFirst` is
    /// set. All or nothing: on failure the database is unchanged and `error` says why.
    bool Write(bool clearFirst, const std::vector<StoreChange>& changes, std::string& error);

    /// Renames a damaged file, and its -wal and -shm files, to "<file>.corrupt-<stamp>" (plus a
    /// counter when that name is taken). Returns the new name of the main file, or nullopt with
    /// `error` set when the rename failed.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                          std::string& error);

private:
    bool PrepareReadAndWrite(std::string& error);
    bool Prepare(const char* sql, sqlite3_stmt*& statement, std::string& error);
    bool Execute(sqlite3_stmt* statement, std::string& error);
    std::string Describe(int code) const;

    sqlite3* db_ = nullptr;
    std::string journalMode_;
    sqlite3_stmt* selectAll_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteOne_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

} // namespace platform
