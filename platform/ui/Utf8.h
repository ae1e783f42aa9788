#pragma once
// Utf8: the few UTF-8 operations the UI needs (players type and read Chinese as well as Latin).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Utf8 {
public:
    /// Number of code points; a malformed byte counts as one.
    static int Length(std::string_view text);
    /// Byte offset of the code point at index (clamped to 0..Length).
    static size_t ByteOffset(std::string_view text, int index);
    /// Byte length of the sequence that starts with this lead byte (1 for a malformed byte).
    static int SequenceLength(unsigned char lead);
    /// The code point at a byte offset (the malformed byte itself when invalid).
    static char32_t Decode(std::string_view text, size_t offset);
    /// The text split into its code points, each as its own UTF-8 string.
    static std::vector<std::string_view> Split(std::string_view text);
    /// The first maxChars code points of the text.
    static std::string_view Truncate(std::string_view text, int maxChars);
    /// True for ideographs, kana, hangul and full-width punctuation: text that may break
    /// between any two characters.
    static bool IsWide(char32_t c);
};

} // namespace platform
