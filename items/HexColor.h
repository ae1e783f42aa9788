#pragma once
// HexColor: colours written in look files as "#RRGGBB" text, read into engine colours.

#include "platform/engine/Math.h"

#include <optional>
#include <string_view>

class HexColor {
public:
    /// The colour of "#RRGGBB" (opaque); nullopt for any other text.
    static std::optional<platform::Color> Parse(std::string_view text);
};
