/*
 * Backs the suggested outfit with one store entry, whose absence reads as empty.
 */
#include "items/OutfitItem.h"

std::string OutfitItem::SuggestItem() {
    return platform::Store::GetString(SUGGEST_ITEM_KEY, "");
}

void OutfitItem::SetSuggestItem(std::string_view value) {
    platform::Store::SetString(SUGGEST_ITEM_KEY, value);
}
