#pragma once
// GameItemSave: the saved state of one item catalogue, stored as a JSON string with the fields
// under these names and in this order. Fields missing from a stored object keep the values of a
// new record.

#include "platform/store/JsonUtility.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct GameItemSave {
    /// Id of the equipped item; empty means the default item.
    std::string current;
    /// Ids owned, in the order they were unlocked.
    std::vector<std::string> owned;
    /// Ids unlocked without being equipped and not equipped since.
    std::vector<std::string> newUnlocks;
    /// How many times the unlock track has been restarted (once per item offered).
    int32_t unlockIndex = 0;
    /// Fill of the unlock track towards the next item, 0 to 1.
    float unlockProgress = 0.f;

    /// True when `owned` holds the id (exact, case-sensitive comparison).
    bool Owns(std::string_view id) const { return Contains(owned, id); }
    /// True when `newUnlocks` holds the id.
    bool IsNew(std::string_view id) const { return Contains(newUnlocks, id); }

    /// True when the list holds the id (exact, case-sensitive comparison).
    static bool Contains(const std::vector<std::string>& list, std::string_view id);
    /// Removes the first entry equal to the id; false when there was none.
    static bool Remove(std::vector<std::string>& list, std::string_view id);
};
PLATFORM_JSON_RECORD(GameItemSave, current, owned, newUnlocks, unlockIndex, unlockProgress)
