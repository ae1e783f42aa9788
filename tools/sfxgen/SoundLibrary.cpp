/*
 * Maps sound names to the code that synthesizes them. Names builds the list and Render takes one
 * name back, trying the numbered families first and then the fixed names. The two are kept in step
 * by hand: a fixed name added to one must be added to the other, while the punch and hurt families
 * follow their variant counts in Effects.
 */
#include "tools/sfxgen/SoundLibrary.h"

#include "tools/sfxgen/Effects.h"
#include "tools/sfxgen/MusicLoop.h"

#include <charconv>

namespace sfxgen {
namespace {

// The variant number after a family prefix ("punch-" + "7"), or 0 when the name is not of it.
int VariantOf(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return 0;
    std::string_view digits = name.substr(prefix.size());
    if (digits.front() == '0') return 0; // "punch-01" is not a variant name
    int variant = 0;
    // The whole remainder must parse: "3x" stops early and an overflowing number sets the error,
    // so both give 0. A minus sign is accepted, so "punch--3" yields -3.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), variant);
    return error == std::errc() && end == digits.data() + digits.size() ? variant : 0;
}

} // namespace

std::vector<std::string> SoundLibrary::Names() {
    std::vector<std::string> names;
    for (int i = 1; i <= Effects::PUNCH_VARIANTS; ++i) names.push_back("punch-" + std::to_string(i));
    for (int i = 1; i <= Effects::HURT_VARIANTS; ++i) names.push_back("hurt-" + std::to_string(i));
    names.insert(names.end(), {"impact-6", "impact-7", "pistol-shot-1", "pistol-shot-2", "collect-04", "music-loop"});
    return names;
}

std::optional<Signal> SoundLibrary::Render(std::string_view name) {
    // Requiring v >= 1 turns away both the 0 for a foreign name and negative numbers, which then
    // fall through to the end.
    if (int v = VariantOf(name, "punch-"); v >= 1 && v <= Effects::PUNCH_VARIANTS) return Effects::Punch(v);
    if (int v = VariantOf(name, "hurt-"); v >= 1 && v <= Effects::HURT_VARIANTS) return Effects::Hurt(v);
    if (name == "impact-6") return Effects::Impact(6);
    if (name == "impact-7") return Effects::Impact(7);
    if (name == "pistol-shot-1") return Effects::PistolShot(1);
    if (name == "pistol-shot-2") return Effects::PistolShot(2);
    if (name == "collect-04") return Effects::CollectChime();
    if (name == "music-loop") return MusicLoop::Render();
    return std::nullopt;
}

} // namespace sfxgen
