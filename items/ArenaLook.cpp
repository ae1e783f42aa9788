/*
 * Reads arena looks from their JSON resource and tests points against a floor's shape. Nothing is
 * cached: Find goes through LoadAll, which loads and parses the whole file on each call.
 */
#include "items/ArenaLook.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

#include <cmath>

namespace {
// The shape of the looks file.
struct ArenaLookFile {
    std::vector<ArenaLook> looks;
};
PLATFORM_JSON_RECORD(ArenaLookFile, looks)

bool InList(std::string_view name, const char* const* first, const char* const* last) {
    for (; first != last; ++first)
        if (name == *first) return true;
    return false;
}
} // namespace

bool ArenaLook::IsKnownFloorShape(std::string_view name) {
    return InList(name, std::begin(FLOOR_SHAPES), std::end(FLOOR_SHAPES));
}

bool ArenaLook::IsKnownObstacleShape(std::string_view name) {
    return InList(name, std::begin(OBSTACLE_SHAPES), std::end(OBSTACLE_SHAPES));
}

bool ArenaLook::OnFloor(float x, float z) const {
    const float half = sizeUnits * 0.5f;
    if (floorShape == "round") return x * x + z * z <= half * half;
    if (floorShape == "hexagonal") {
        // a hexagon with corners on the x axis: circumradius `half`, flat sides at half * sqrt(3)/2
        const float ax = std::abs(x), az = std::abs(z);
        const float apothem = half * std::sqrt(3.f) * 0.5f;
        // With sizeUnits 12, half is 6 and the apothem about 5.2. The point (5, 3) passes the
        // first test but fails the slanted side, as 8.66 + 3 exceeds 10.39.
        return az <= apothem && std::sqrt(3.f) * ax + az <= std::sqrt(3.f) * half;
    }
    // A shape name not matched above is also treated as a square.
    return std::abs(x) <= half && std::abs(z) <= half;
}

std::vector<ArenaLook> ArenaLook::LoadAll() {
    std::optional<std::string> text = platform::Resources::LoadText(LOOKS_PATH);
    std::optional<ArenaLookFile> file =
        text ? platform::JsonUtility::FromJson<ArenaLookFile>(*text) : std::nullopt;
    if (!file) {
        platform::Log::Warning(std::string("ITEMS: arena looks ") + LOOKS_PATH + " missing or broken");
        return {};
    }
    return std::move(file->looks);
}

std::optional<ArenaLook> ArenaLook::Find(std::string_view arenaId) {
    // The loaded list is a temporary owned by this loop, so the match can be moved out; with
    // duplicate ids the first wins.
    for (ArenaLook& look : LoadAll())
        if (look.id == arenaId) return std::move(look);
    platform::Log::Warning("ITEMS: no look for arena '" + std::string(arenaId) + "'");
    return std::nullopt;
}
