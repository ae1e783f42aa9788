/*
 * Puts a small key-value tool on the command line, on top of the static Store. The constructor
 * registers the verbs and binds their arguments to members, the CLI11 parse fills those members,
 * and Run then checks them, opens the store and hands over to one verb. Bad arguments and a
 * missing file are dealt with before the store is opened. Verbs that change something save it
 * themselves and turn a failed save into STORE_FAILED.
 */
#include "app/PrefsCommand.h"

#include "platform/engine/Log.h"
#include "platform/store/Store.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <system_error>

using platform::Store;
using platform::StoreValueType;

namespace {

// These words are both what `list` prints and what `set` accepts, since ParseTypeName compares
// against them; changing one changes both.
const char* TypeName(StoreValueType type) {
    switch (type) {
    case StoreValueType::Int:
        return "int";
    case StoreValueType::Float:
        return "float";
    case StoreValueType::String:
        return "string";
    }
    return "?";
}

// Matches the exact lower-case word: `int` is accepted, while `Int` or an empty word gives
// nullopt.
std::optional<StoreValueType> ParseTypeName(const std::string& word) {
    for (StoreValueType type : {StoreValueType::Int, StoreValueType::Float, StoreValueType::String})
        if (word == TypeName(type)) return type;
    return std::nullopt;
}

// The whole text as a 32-bit int; nothing before or after the digits.
std::optional<int32_t> ParseInt(const std::string& text) {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no spaces and takes no leading plus sign. `12x` stops at the x, so `end`
    // falls short of the text's end; `2147483648` sets ec to out of range; both give nullopt.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The whole text as a finite float.
std::optional<float> ParseFloat(const std::string& text) {
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads `inf` and `nan`, which the isfinite test turns away; `1e99` is too
    // large for a float and already fails through ec.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A float as the shortest text that reads back as the same float.
std::string FormatFloat(float value) {
    // to_chars writes no terminating zero, so the string's length comes from written.ptr. 32
    // characters are ample for the shortest form of a float: 0.1f becomes `0.1`.
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::string FormatValue(const std::string& key, StoreValueType type) {
    switch (type) {
    case StoreValueType::Int:
        return std::to_string(Store::GetInt(key));
    case StoreValueType::Float:
        return FormatFloat(Store::GetFloat(key));
    case StoreValueType::String:
        return Store::GetString(key);
    }
    return {};
}

// Keeps one entry on one line of the listing: tabs and line breaks are written as \t, \n, \r.
std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

} // namespace

// CLI11 keeps references to key_, type_ and value_ and writes them during the parse, so this
// object must stay in place until then. The get, set and delete verbs share key_.
PrefsCommand::PrefsCommand(CLI::App& app) {
    prefs_ = app.add_subcommand("prefs", "List, read, write or reset the stored values");
    // verbs are created after this, so they pass unknown options (--data-dir) up to the app
    prefs_->fallthrough();

    list_ = prefs_->add_subcommand("list", "Print key<TAB>type<TAB>value for every key, sorted by key");
    get_ = prefs_->add_subcommand("get", "Print the value stored under KEY");
    get_->add_option("KEY", key_, "the key")->required();
    set_ = prefs_->add_subcommand("set", "Store VALUE under KEY as an int, a float or a string (-- before a "
                                         "value that starts with a dash)");
    set_->add_option("KEY", key_, "the key")->required();
    set_->add_option("TYPE", type_, "int, float or string")->required();
    set_->add_option("VALUE", value_, "the value")->required();
    delete_ = prefs_->add_subcommand("delete", "Remove KEY and its value");
    delete_->add_option("KEY", key_, "the key")->required();
    reset_ = prefs_->add_subcommand("reset", "Remove every key");
}

bool PrefsCommand::Chosen() const {
    return prefs_->parsed();
}

int PrefsCommand::Run(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    file_ = dataDir / FILE_NAME;

    // results go to `out`; the store's warnings and errors go to `err`, not the console
    platform::Log::SetConsoleEnabled(false);
    int sink = platform::Log::AddSink([&err](const platform::LogEntry& entry) {
        if (entry.level >= platform::LogLevel::Warning) err << entry.message << '\n';
    });

    // The chain below settles the exit code. On a missing file `list` and `reset` print nothing
    // and keep OK, while `get` and `delete` fail because their key cannot be there. The error_code
    // form of exists gives false on an error instead of throwing.
    int code = OK;
    std::error_code ec;
    if (!list_->parsed() && !get_->parsed() && !set_->parsed() && !delete_->parsed() && !reset_->parsed()) {
        err << "knockabout prefs: choose one of list, get, set, delete or reset (see knockabout prefs "
               "--help)\n";
        code = USAGE_ERROR;
    } else if (!set_->parsed() && !std::filesystem::exists(file_, ec)) {
        // nothing stored yet: no need to create the file to say so
        if (get_->parsed() || delete_->parsed()) {
            err << "knockabout prefs: no key \"" << key_ << "\" in " << file_.string()
                << " (the file does not exist)\n";
            code = USAGE_ERROR;
        }
    } else if (set_->parsed() && !ParseSetArguments(err)) {
        // a bad type or value is refused before the file is touched
        code = USAGE_ERROR;
    } else if (!Store::Open(file_)) {
        err << "knockabout prefs: cannot use the store at " << file_.string() << '\n';
        code = STORE_FAILED;
    } else {
        if (list_->parsed())
            code = List(out);
        else if (get_->parsed())
            code = Get(out, err);
        else if (set_->parsed())
            code = Set();
        else if (delete_->parsed())
            code = Delete(err);
        else if (reset_->parsed())
            code = Reset(out);
    }

    // The sink goes last, so a warning logged while the store closes still reaches `err`. It has
    // to go before returning, since its lambda holds a reference to the caller's stream.
    Store::Close();
    platform::Log::RemoveSink(sink);
    return code;
}

int PrefsCommand::List(std::ostream& out) {
    for (const std::string& key : Store::Keys()) {
        StoreValueType type = *Store::KeyType(key);
        out << OneLine(key) << '\t' << TypeName(type) << '\t' << OneLine(FormatValue(key, type)) << '\n';
    }
    return OK;
}

int PrefsCommand::Get(std::ostream& out, std::ostream& err) {
    std::optional<StoreValueType> type = Store::KeyType(key_);
    if (!type) {
        err << "knockabout prefs get: no key \"" << key_ << "\" in " << file_.string() << '\n';
        return USAGE_ERROR;
    }
    // Written raw, unlike in List: a string holding a line break spans several lines here.
    out << FormatValue(key_, *type) << '\n';
    return OK;
}

// Turns the TYPE and VALUE words into setValue_, whose active alternative then tells Set which
// setter to call. On false the reason is already in `err` and setValue_ is unchanged.
bool PrefsCommand::ParseSetArguments(std::ostream& err) {
    std::optional<StoreValueType> type = ParseTypeName(type_);
    if (!type) {
        err << "knockabout prefs set: unknown type \"" << type_ << "\"; use int, float or string\n";
        return false;
    }
    switch (*type) {
    case StoreValueType::Int:
        if (std::optional<int32_t> value = ParseInt(value_)) {
            setValue_ = *value;
            return true;
        }
        err << "knockabout prefs set: \"" << value_ << "\" is not an int (a whole number from -2147483648 to "
            << "2147483647)\n";
        return false;
    case StoreValueType::Float:
        if (std::optional<float> value = ParseFloat(value_)) {
            setValue_ = *value;
            return true;
        }
        err << "knockabout prefs set: \"" << value_
            << "\" is not a float (a finite number such as 0.5 or -3e2)\n";
        return false;
    case StoreValueType::String:
        setValue_ = value_;
        return true;
    }
    return false;
}

int PrefsCommand::Set() {
    // Needs a successful ParseSetArguments first: a fresh variant holds the int 0, which would be
    // stored as if it had been asked for.
    if (auto* i = std::get_if<int32_t>(&setValue_))
        Store::SetInt(key_, *i);
    else if (auto* f = std::get_if<float>(&setValue_))
        Store::SetFloat(key_, *f);
    else
        Store::SetString(key_, std::get<std::string>(setValue_));
    return Store::Save() ? OK : STORE_FAILED;
}

int PrefsCommand::Delete(std::ostream& err) {
    // Looked up first, so that an unknown key is reported as a mistake and nothing is saved.
    if (!Store::HasKey(key_)) {
        err << "knockabout prefs delete: no key \"" << key_ << "\" in " << file_.string() << '\n';
        return USAGE_ERROR;
    }
    Store::DeleteKey(key_);
    return Store::Save() ? OK : STORE_FAILED;
}

int PrefsCommand::Reset(std::ostream& out) {
    // Counted before DeleteAll, as nothing is left to count afterwards. The message waits for a
    // successful save, so a failed one does not claim the keys are gone.
    size_t count = Store::Keys().size();
    Store::DeleteAll();
    if (!Store::Save()) return STORE_FAILED;
    out << "removed " << count << (count == 1 ? " key" : " keys") << " from " << file_.string() << '\n';
    return OK;
}
