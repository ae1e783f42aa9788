/*
 * Reads outfit looks from their data resource and finds one by id. No result is kept here: Find
 * goes through LoadAll, which parses the whole file each time, so code needing several looks does
 * better with one LoadAll.
 */
#include "items/OutfitLook.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace {
// The shape of the looks file.
struct OutfitLookFile {
    std::vector<OutfitLook> looks;
};
PLATFORM_JSON_RECORD(OutfitLookFile, looks)
} // namespace

bool OutfitLook::IsKnownFeature(std::string_view name) {
    for (const char* known : FEATURES)
        if (name == known) return true;
    return false;
}

std::vector<OutfitLook> OutfitLook::LoadAll() {
    std::optional<std::string> text = platform::Resources::LoadText(LOOKS_PATH);
    std::optional<OutfitLookFile> file =
        text ? platform::JsonUtility::FromJson<OutfitLookFile>(*text) : std::nullopt;
    if (!file) {
        platform::Log::Warning(std::string("ITEMS: outfit looks ") + LOOKS_PATH + " missing or broken");
        return {};
    }
    return std::move(file->looks);
}

std::optional<OutfitLook> OutfitLook::Find(std::string_view outfitId) {
    // The returned vector lives until the loop ends, so the match can be moved out; among
    // duplicate ids the first wins.
    for (OutfitLook& look : LoadAll())
        if (look.id == outfitId) return std::move(look);
    platform::Log::Warning("ITEMS: no look for outfit '" + std::string(outfitId) + "'");
    return std::nullopt;
}
