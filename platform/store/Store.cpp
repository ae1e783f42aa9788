/*
 * Keeps a map of every value in memory and treats the database as its copy. Setters and deletions
 * change the map and note the key as dirty; reads look only in the map. A flush, started by Save,
 * Close or a late enough Update, turns the dirty keys into one batch and forgets them once that
 * batch is written. Open loads the rows into the map and lays values set earlier over them. All
 * the functions share one state object, which has no lock.
 */
#include "platform/store/Store.h"

#include "platform/engine/Log.h"
#include "platform/store/StoreDatabase.h"

#include <bit>
#include <chrono>
#include <map>
#include <set>
#include <system_error>

namespace platform {
namespace {

// There is one instance for the whole process. Its destructor closes the database without
// flushing, so Save or Close has to run before exit for late changes to be kept.
struct StoreState {
    StoreDatabase database;
    std::filesystem::path file;
    // every value, loaded at Open; reads never touch the database
    std::map<std::string, StoreValue, std::less<>> values;
    // keys written or deleted since the last flush, and whether DeleteAll came first
    std::set<std::string, std::less<>> dirtyKeys;
    bool clearPending = false;
    // Time of the first change since the last flush, or of the last failed write; empty when
    // nothing is unsaved. Later changes don't move it, so constant writing can't postpone a flush.
    std::optional<double> oldestUnsavedSeconds;
    std::function<double()> clock;
    bool warnedMemoryOnly = false;
};

// A function-local static is built on first use, so the store also works when called from another
// file's static initialiser.
StoreState& State() {
    static StoreState state;
    return state;
}

double Now() {
    StoreState& state = State();
    if (state.clock) return state.clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Every use without a database goes through here; the first one says so.
void NoteUse() {
    StoreState& state = State();
    if (state.database.IsOpen() || state.warnedMemoryOnly) return;
    state.warnedMemoryOnly = true;
    Log::Warning("STORE: no database open; values are kept in memory only");
}

void MarkDirty(std::string_view key) {
    StoreState& state = State();
    state.dirtyKeys.emplace(key);
    if (!state.oldestUnsavedSeconds) state.oldestUnsavedSeconds = Now();
}

// Same type and same bits (so that a NaN, or -0 over 0, still counts as a change).
bool SameValue(const StoreValue& a, const StoreValue& b) {
    // An int 1 replaced by a float 1.0 is a change, because the type is stored as well.
    if (a.index() != b.index()) return false;
    // Plain == would call a rewritten NaN different every time, and would miss a change from 0.0f
    // (bits 0x00000000) to -0.0f (0x80000000).
    if (auto* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

void SetValue(std::string_view key, StoreValue value) {
    NoteUse();
    StoreState& state = State();
    auto it = state.values.find(key);
    if (it != state.values.end()) {
        // Setting an equal value leaves the key clean, so code that sets the same value every
        // frame causes no disk writes.
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        state.values.emplace(std::string(key), std::move(value));
    }
    MarkDirty(key);
}

const StoreValue* FindValue(std::string_view key) {
    NoteUse();
    StoreState& state = State();
    auto it = state.values.find(key);
    // The pointer leads into the map, so it holds only until that key is erased or the map is
    // cleared.
    return it == state.values.end() ? nullptr : &it->second;
}

// Writes the unsaved changes in one transaction; on failure they stay unsaved and the delay
// starts again, so a failing disk is retried once a second rather than every frame.
bool Flush() {
    StoreState& state = State();
    if (!state.database.IsOpen()) return false;
    if (state.dirtyKeys.empty() && !state.clearPending) return true;

    std::vector<StoreChange> changes;
    changes.reserve(state.dirtyKeys.size());
    for (const std::string& key : state.dirtyKeys) {
        // A dirty key that is missing from the map was deleted, which the batch expresses as a
        // null value. The batch holds pointers into both containers, so neither may change before
        // Write returns.
        auto it = state.values.find(key);
        changes.push_back({&key, it == state.values.end() ? nullptr : &it->second});
    }
    std::string error;
    // The clear runs before the changes: DeleteAll followed by SetInt("a", 1) empties the table
    // and then inserts "a".
    if (!state.database.Write(state.clearPending, changes, error)) {
        Log::Error("STORE: could not write " + std::to_string(changes.size()) + " changes to " +
                   state.file.string() + ": " + error + "; they stay in memory and are retried");
        state.oldestUnsavedSeconds = Now();
        return false;
    }
    state.dirtyKeys.clear();
    state.clearPending = false;
    state.oldestUnsavedSeconds.reset();
    return true;
}

// Opens the database; a damaged file is moved aside once and a fresh one opened in its place.
bool OpenDatabase(const std::filesystem::path& file, std::vector<StoreRow>& rows) {
    StoreState& state = State();
    std::vector<std::string> skippedKeys;
    std::string error;
    StoreDatabase::OpenResult result = state.database.Open(file, rows, skippedKeys, error);

    // A failed open leaves the database closed, so the file can be renamed here.
    if (result == StoreDatabase::OpenResult::Damaged) {
        std::string moveError;
        std::optional<std::filesystem::path> moved = StoreDatabase::MoveAside(file, moveError);
        if (!moved) {
            Log::Error("STORE: " + file.string() + " is not a usable database (" + error +
                       ") and could not be moved aside: " + moveError + "; values are kept in memory only");
            return false;
        }
        Log::Error("STORE: " + file.string() + " is not a usable database (" + error + "); moved it to " +
                   moved->string() + " and started an empty store");
        result = state.database.Open(file, rows, skippedKeys, error);
    }
    if (result != StoreDatabase::OpenResult::Opened) {
        Log::Error("STORE: cannot open " + file.string() + ": " + error + "; values are kept in memory only");
        return false;
    }

    if (state.database.JournalMode() != "wal")
        Log::Warning("STORE: " + file.string() + " runs in journal mode " + state.database.JournalMode() +
                     " because the file system refused WAL");
    for (const std::string& key : skippedKeys)
        Log::Warning("STORE: key \"" + key + "\" in " + file.string() +
                     " holds a value that does not match its type; ignored");
    return true;
}

} // namespace

bool Store::Open(const std::filesystem::path& file) {
    StoreState& state = State();
    // Closing first writes the old file's changes to the old file and empties the map; otherwise
    // the merge below would carry them into the new one.
    if (state.database.IsOpen()) Close();

    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::Error("STORE: cannot open " + file.string() + ": cannot create its folder: " + ec.message() +
                   "; values are kept in memory only");
        return false;
    }

    std::vector<StoreRow> rows;
    // Returning before the map is touched keeps the values set so far usable in memory.
    if (!OpenDatabase(file, rows)) return false;
    state.file = file;

    // values set while no database was open are kept as unsaved writes over the stored ones;
    // deletions made in memory are not carried over
    std::map<std::string, StoreValue, std::less<>> earlier = std::move(state.values);
    std::set<std::string, std::less<>> earlierDirty = std::move(state.dirtyKeys);
    // A moved-from container has unspecified contents, so both are cleared explicitly before
    // reuse.
    state.values.clear();
    state.dirtyKeys.clear();
    state.clearPending = false;
    state.oldestUnsavedSeconds.reset();
    for (StoreRow& row : rows)
        state.values.insert_or_assign(std::move(row.key), std::move(row.value));
    // With "a" set to 5 beforehand and a file holding a=1 and b=2, the result is a=5, still
    // unsaved, and b=2.
    for (const std::string& key : earlierDirty) {
        auto it = earlier.find(key);
        if (it == earlier.end()) continue;
        state.values.insert_or_assign(key, std::move(it->second));
        MarkDirty(key);
    }
    return true;
}

void Store::Close() {
    StoreState& state = State();
    if (state.database.IsOpen()) {
        // Flush needs the open database and the filled map, so it precedes the closing and
        // clearing.
        Flush();
        state.database.Close();
    }
    // This part also runs without a database, so closing a memory-only store discards its values.
    state.file.clear();
    state.values.clear();
    state.dirtyKeys.clear();
    state.clearPending = false;
    state.oldestUnsavedSeconds.reset();
    state.warnedMemoryOnly = false;
}

bool Store::IsOpen() {
    return State().database.IsOpen();
}

std::filesystem::path Store::FilePath() {
    return State().file;
}

bool Store::HasKey(std::string_view key) {
    return FindValue(key) != nullptr;
}

std::optional<StoreValueType> Store::KeyType(std::string_view key) {
    const StoreValue* value = FindValue(key);
    if (!value) return std::nullopt;
    // The cast relies on the variant's alternatives and the enum sharing one order; change them
    // together.
    return static_cast<StoreValueType>(value->index());
}

int32_t Store::GetInt(std::string_view key, int32_t defaultValue) {
    const StoreValue* value = FindValue(key);
    // No conversion takes place: a stored float 3.0 yields the default here.
    const int32_t* i = value ? std::get_if<int32_t>(value) : nullptr;
    return i ? *i : defaultValue;
}

float Store::GetFloat(std::string_view key, float defaultValue) {
    const StoreValue* value = FindValue(key);
    const float* f = value ? std::get_if<float>(value) : nullptr;
    return f ? *f : defaultValue;
}

std::string Store::GetString(std::string_view key, std::string_view defaultValue) {
    const StoreValue* value = FindValue(key);
    const std::string* s = value ? std::get_if<std::string>(value) : nullptr;
    return s ? *s : std::string(defaultValue);
}

void Store::SetInt(std::string_view key, int32_t value) {
    SetValue(key, value);
}

void Store::SetFloat(std::string_view key, float value) {
    SetValue(key, value);
}

void Store::SetString(std::string_view key, std::string_view value) {
    SetValue(key, std::string(value));
}

void Store::DeleteKey(std::string_view key) {
    NoteUse();
    StoreState& state = State();
    auto it = state.values.find(key);
    if (it == state.values.end()) return;
    state.values.erase(it);
    // The key is marked although it has left the map; that combination is what Flush reads as a
    // deletion.
    MarkDirty(key);
}

void Store::DeleteAll() {
    NoteUse();
    StoreState& state = State();
    state.values.clear();
    // Earlier changes are covered by the clear, so only keys touched afterwards need listing.
    state.dirtyKeys.clear();
    state.clearPending = true;
    if (!state.oldestUnsavedSeconds) state.oldestUnsavedSeconds = Now();
}

std::vector<std::string> Store::Keys() {
    NoteUse();
    std::vector<std::string> keys;
    keys.reserve(State().values.size());
    for (const auto& [key, value] : State().values)
        keys.push_back(key);
    return keys;
}

bool Store::Save() {
    NoteUse();
    return Flush();
}

void Store::Update() {
    StoreState& state = State();
    if (!state.database.IsOpen() || !state.oldestUnsavedSeconds) return;
    // With a first change at 10.0 and another at 10.9, the first Update at 11.0 or later writes
    // both.
    if (Now() - *state.oldestUnsavedSeconds >= FLUSH_DELAY_SECONDS) Flush();
}

bool Store::HasUnsavedChanges() {
    const StoreState& state = State();
    // DeleteAll leaves no dirty keys, so a pending clear has to be checked separately.
    return !state.dirtyKeys.empty() || state.clearPending;
}

void Store::SetClockForTesting(std::function<double()> clock) {
    // Switch clocks while nothing is unsaved, since a pending time was read from the previous
    // clock and is compared with the new one.
    State().clock = std::move(clock);
}

} // namespace platform
