#pragma once
// The key-value store: ints, floats and strings under string keys, kept in memory and written
// to one SQLite database (WAL journal, synchronous=NORMAL) in batches. Writes land at Save(),
// at the first Update() once the oldest unsaved write is a second old, and always at Close().
// A crash loses at most the unsaved writes and never damages what was saved. Without Open the
// store works in memory only. Main thread only. Built on SQLite, which this header hides.
//
// The database holds one table, readable with any SQLite client:
//   prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)
// with type 0 = int (INTEGER), 1 = float (REAL), 2 = string (TEXT).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The kind of value stored under a key; the numbers are the `type` column of the database.
enum class StoreValueType { Int = 0, Float = 1, String = 2 };

class Store {
public:
    /// Oldest unsaved write age, in seconds, at which Update() writes the batch.
    static constexpr double FLUSH_DELAY_SECONDS = 1.0;

    /// Opens (or creates, with its folders) the database file and loads every value; an open
    /// store is closed first. A file that is not a database, or is damaged, is moved aside as
    /// "<file>.corrupt-YYYYMMDD-HHMMSS" (with its -wal/-shm) and an empty store starts in its
    /// place. Returns false, logging an error, when no database could be used; the store then
    /// keeps working in memory. Values set before Open are kept as unsaved writes.
    static bool Open(const std::filesystem::path& file);
    /// Writes the unsaved values and closes the database; the store is then empty and in memory.
    static void Close();
    /// True while a database file is open.
    static bool IsOpen();
    /// The open database file; empty when none is open.
    static std::filesystem::path FilePath();

    /// True when a value of any type is stored under the key.
    static bool HasKey(std::string_view key);
    /// The type of the value under the key; nullopt when there is none.
    static std::optional<StoreValueType> KeyType(std::string_view key);
    /// The int under the key; `defaultValue` when missing or stored with another type.
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    /// The float under the key; `defaultValue` when missing or stored with another type.
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    /// The string under the key; `defaultValue` when missing or stored with another type.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    /// Stores an int under the key, replacing any value of any type.
    static void SetInt(std::string_view key, int32_t value);
    /// Stores a float under the key, replacing any value of any type.
    static void SetFloat(std::string_view key, float value);
    /// Stores a string under the key, replacing any value of any type.
    static void SetString(std::string_view key, std::string_view value);
    /// Removes the key and its value; unknown keys are ignored.
    static void DeleteKey(std::string_view key);
    /// Removes every key.
    static void DeleteAll();
    /// Every stored key, sorted by byte value.
    static std::vector<std::string> Keys();

    /// Writes the unsaved values now, in one transaction. Returns false when no database is open
    /// or the write failed (logged; the values stay unsaved and are tried again later).
    static bool Save();
    /// Per-frame step: writes the unsaved values once the oldest is FLUSH_DELAY_SECONDS old.
    static void Update();
    /// True while some write has not reached the database.
    static bool HasUnsavedChanges();

    /// Replaces the steady clock (seconds) used for the flush delay; an empty function restores it.
    static void SetClockForTesting(std::function<double()> clock);
};

} // namespace platform
