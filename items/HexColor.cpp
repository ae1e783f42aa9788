/*
 * Turns strict seven-character hex text into a colour.
 */
#include "items/HexColor.h"

#include <charconv>

std::optional<platform::Color> HexColor::Parse(std::string_view text) {
    if (text.size() != 7 || text.front() != '#') return std::nullopt;
    unsigned rgb = 0;
    const char* first = text.data() + 1;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, rgb, 16);
    // The end check rejects partly read text: "#12G456" stops at G without an error.
    if (error != std::errc() || end != last) return std::nullopt;
    return platform::Color::Hex(rgb);
}
