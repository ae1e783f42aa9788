/*
 * Steps through UTF-8 text by lead byte alone, without checking the continuation bytes.
 * SequenceLength never returns 0, so the loops built on it always move forward.
 */
#include "platform/ui/Utf8.h"

#include <algorithm>

namespace platform {

int Utf8::SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

int Utf8::Length(std::string_view text) {
    int n = 0;
    for (size_t i = 0; i < text.size(); i += SequenceLength(static_cast<unsigned char>(text[i])))
        ++n;
    return n;
}

// In "a中b", index 2 steps from 0 to 1 to 4. A sequence cut off at the end can step past the text,
// hence the final clamp.
size_t Utf8::ByteOffset(std::string_view text, int index) {
    size_t i = 0;
    for (int n = 0; n < index && i < text.size(); ++n)
        i += SequenceLength(static_cast<unsigned char>(text[i]));
    return std::min(i, text.size());
}

char32_t Utf8::Decode(std::string_view text, size_t offset) {
    if (offset >= text.size()) return 0;
    auto lead = static_cast<unsigned char>(text[offset]);
    int len = SequenceLength(lead);
    if (len == 1 || offset + len > text.size()) return lead;
    // The mask keeps the lead's payload bits, then each further byte adds six: E4 B8 AD gives 4,
    // 0x138, 0x4E2D.
    char32_t c = lead & (0x7F >> len);
    for (int k = 1; k < len; ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[offset + k]) & 0x3F);
    return c;
}

// The pieces are views into the text, so its storage must outlive them.
std::vector<std::string_view> Utf8::Split(std::string_view text) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < text.size();) {
        size_t len = std::min<size_t>(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

std::string_view Utf8::Truncate(std::string_view text, int maxChars) {
    return text.substr(0, ByteOffset(text, maxChars));
}

bool Utf8::IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

} // namespace platform
