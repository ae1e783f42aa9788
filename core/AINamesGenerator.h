#pragma once
// AINamesGenerator::Utils: names for bots (name tags, the leaderboard), drawn from the list in
// the text resource "Texts/NamesList" ({"names": [...]}), loaded on first use in each run.

#include "platform/store/JsonUtility.h"

#include <string>
#include <vector>

namespace AINamesGenerator {

class Utils {
public:
    /// The bot names as stored in the resource.
    struct NamesList {
        /// The names, in file order.
        std::vector<std::string> names;
        PLATFORM_JSON_RECORD_FRIEND(NamesList, names)
    };

    /// The loaded list; empty (logged once) when the resource is missing or unreadable.
    static const NamesList& CurrentNamesList();
    /// A name drawn uniformly from the list (repeats are possible); "" (logged) when the list is empty.
    static std::string GetRandomName();
    /// nbNames different names of the list in draw order; empty (logged) when the list has
    /// fewer names than asked for.
    static std::vector<std::string> GetRandomNames(int nbNames);
};

} // namespace AINamesGenerator
