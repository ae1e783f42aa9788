#pragma once
// SoundLibrary: the game's sounds by file name ("punch-3", "music-loop") and how to render each.

#include "tools/sfxgen/Signal.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sfxgen {

class SoundLibrary {
public:
    /// Every sound the generator knows, in a fixed order.
    static std::vector<std::string> Names();
    /// Renders the named sound; empty for a name the generator does not know.
    static std::optional<Signal> Render(std::string_view name);
};

} // namespace sfxgen
