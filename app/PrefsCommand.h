#pragma once
// `knockabout prefs`: lists, reads, writes, deletes and resets the values in the player's store
// (<data dir>/prefs.db), for support, testing and tinkering:
//     knockabout prefs list                       key<TAB>type<TAB>value lines, sorted by key
//     knockabout prefs get KEY                    the value alone
//     knockabout prefs set KEY int|float|string VALUE
//     knockabout prefs delete KEY
//     knockabout prefs reset                      deletes every key
// Built on CLI11 and platform/store.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <variant>

namespace CLI {
class App;
}

class PrefsCommand {
public:
    /// Exit code of a command that worked.
    static constexpr int OK = 0;
    /// Exit code when the store file cannot be opened or written.
    static constexpr int STORE_FAILED = 1;
    /// Exit code of a usage mistake: unknown key, bad type word, value that does not parse.
    static constexpr int USAGE_ERROR = 2;
    /// Name of the store file inside the data folder.
    static constexpr const char* FILE_NAME = "prefs.db";

    /// Adds `prefs` and its verbs to the command line; options of `app` (such as --data-dir)
    /// may also be given after the verb.
    explicit PrefsCommand(CLI::App& app);
    PrefsCommand(const PrefsCommand&) = delete;
    PrefsCommand& operator=(const PrefsCommand&) = delete;

    /// True when the parsed command line chose `prefs`.
    bool Chosen() const;
    /// Runs the parsed verb on <dataDir>/prefs.db, printing results to `out` and problems (with
    /// the store's own warnings) to `err`; returns the exit code.
    int Run(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);

private:
    int List(std::ostream& out);
    int Get(std::ostream& out, std::ostream& err);
    bool ParseSetArguments(std::ostream& err);
    int Set();
    int Delete(std::ostream& err);
    int Reset(std::ostream& out);

    CLI::App* prefs_ = nullptr;
    CLI::App* list_ = nullptr;
    CLI::App* get_ = nullptr;
    CLI::App* set_ = nullptr;
    CLI::App* delete_ = nullptr;
    CLI::App* reset_ = nullptr;
    std::string key_;
    std::string type_;
    std::string value_;
    std::variant<int32_t, float, std::string> setValue_;
    std::filesystem::path file_;
};
