#pragma once
// RichText: splits a label with <b>bold</b> spans into runs of plain and bold text.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A stretch of text drawn in one style.
struct TextRun {
    /// The characters, UTF-8.
    std::string text;
    /// Drawn in the bold face.
    bool bold = false;
    /// Same text and style.
    bool operator==(const TextRun&) const = default;
};

class RichText {
public:
    /// The runs of a label: <b> and </b> switch bold on and off (they nest; an unmatched </b>
    /// is dropped, an unclosed <b> runs to the end); any other tag stays as literal text.
    /// Neighbouring runs of the same style are merged; empty runs are left out.
    static std::vector<TextRun> Parse(std::string_view text);
    /// The label without its tags.
    static std::string StripTags(std::string_view text);
};

} // namespace platform
