/*
 * Finds and removes ids in a saved item's lists by linear search; removal keeps the order of the
 * remaining entries.
 */
#include "items/GameItemSave.h"

#include <algorithm>

bool GameItemSave::Contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

bool GameItemSave::Remove(std::vector<std::string>& list, std::string_view id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
