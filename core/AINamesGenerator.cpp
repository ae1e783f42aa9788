/*
 * Supplies bot names from a JSON text resource that is read on first use and again when the run
 * changes. Both drawing functions go through CurrentNamesList, so either may trigger the load.
 * Failures are logged and end in an empty result, not an exception.
 */
#include "core/AINamesGenerator.h"

#include "platform/engine/Engine.h"

#include <cstdint>
#include <optional>

using namespace platform;

namespace AINamesGenerator {
namespace {
constexpr const char* NAMES_LIST_PATH = "Texts/NamesList";

struct LoadedNames {
    Utils::NamesList list;
    int64_t runId = -1;
};
} // namespace

// The reference points to a static list that is refilled in a later run, so copy a name that has
// to outlive the run.
const Utils::NamesList& Utils::CurrentNamesList() {
    static LoadedNames loaded;
    // loaded once per run: a new world may come with other resource folders
    if (loaded.runId != Application::RunId()) {
        // Stored before the load is tried, so a failed load is not repeated, nor its warning,
        // until the next run.
        loaded.runId = Application::RunId();
        loaded.list = {};
        // a missing or unreadable list leaves no names; callers get "" or an empty list
        std::optional<std::string> text = Resources::LoadText(NAMES_LIST_PATH);
        if (!text)
            Log::Warning(std::string("NAMES: resource ") + NAMES_LIST_PATH + " not found; no bot names");
        else if (auto list = JsonUtility::FromJson<Utils::NamesList>(*text))
            loaded.list = std::move(*list);
        else
            Log::Warning(std::string("NAMES: ") + NAMES_LIST_PATH + " is not a JSON object; no bot names");
    }
    return loaded.list;
}

std::string Utils::GetRandomName() {
    const auto& names = CurrentNamesList().names;
    if (names.empty()) {
        Log::Warning("NAMES: the names list is empty; no name to give");
        return {};
    }
    // The upper bound has to be exclusive: with 5 names the index runs from 0 to 4.
    return names[static_cast<size_t>(Random::Range(0, static_cast<int>(names.size())))];
}

std::vector<std::string> Utils::GetRandomNames(int nbNames) {
    const auto& names = CurrentNamesList().names;
    if (nbNames < 0) {
        Log::Warning("NAMES: GetRandomNames was asked for " + std::to_string(nbNames) + " names");
        return {};
    }
    // The negative case is ruled out first, because -1 cast to size_t would become a huge number.
    if (static_cast<size_t>(nbNames) > names.size()) {
        Log::Error("Asking for more random names than there actually are!");
        return {};
    }
    // draw without replacement from a shrinking copy
    std::vector<std::string> remaining = names;
    std::vector<std::string> result;
    result.reserve(static_cast<size_t>(nbNames));
    for (int i = 0; i < nbNames; ++i) {
        auto index = static_cast<size_t>(Random::Range(0, static_cast<int>(remaining.size())));
        // With A, B, C left, index 1 moves B out and the erase leaves A, C, so no entry is drawn
        // twice. A name listed twice can still come up twice.
        result.push_back(std::move(remaining[index]));
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return result;
}

} // namespace AINamesGenerator
