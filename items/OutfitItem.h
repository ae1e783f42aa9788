#pragma once
// OutfitItem: the catalogue of the fighters' outfits. An outfit id names the fighter's whole
// object template in the catalogue's template folder. Besides the catalogue record it keeps the
// suggested outfit (the one just won on the outfit reward screen) as a plain store string, read
// and written on every access and never announced on the bus.

#include "items/GameItem.h"

#include <string>
#include <string_view>

class OutfitItem : public GameItem<OutfitItem> {
    PLATFORM_COMPONENT(OutfitItem)

    /// Store key of the suggested outfit (a string entry).
    static constexpr const char* SUGGEST_ITEM_KEY = "SUGGEST_ITEM_KEY";

    /// The outfit just won and not yet worn into a match; empty when none is pending.
    static std::string SuggestItem();
    /// Stores the suggested outfit; an empty value clears it.
    static void SetSuggestItem(std::string_view value);
};
