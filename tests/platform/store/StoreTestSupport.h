#pragma once
// Helpers for the store tests: a temporary folder, a second raw SQLite connection to look
// inside the database file, and a fixture that resets the store around each test.

#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace store_test {

/// A fresh folder under the test temp dir, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// One row as a raw connection sees it: the type column and the value's SQLite storage class.
struct RawRow {
    int type = -1;
    std::string storage; ///< "integer", "real", "text", "null"
    std::string text;    ///< the value as text
};

/// Every row of the prefs table read through a second connection; nullopt when it cannot be read.
std::optional<std::map<std::string, RawRow>> ReadRawRows(const std::filesystem::path& file);
/// Runs SQL through a second connection; returns the SQLite result code.
int ExecRaw(const std::filesystem::path& file, const std::string& sql);
/// The answer of PRAGMA quick_check through a second connection ("ok" for a healthy file).
std::string QuickCheck(const std::filesystem::path& file);
/// The whole content of a file.
std::string ReadBytes(const std::filesystem::path& file);
/// Writes the bytes as the whole content of a file.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

/// Closes the store before and after each test and gives it a manual clock.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path DbFile() const { return folder_.Path() / "prefs.db"; }

    TempFolder folder_;
    double now_ = 100.0;
};

} // namespace store_test
