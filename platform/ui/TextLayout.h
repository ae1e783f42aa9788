#pragma once
// TextLayout: breaks styled runs into lines that fit a width. Words (and spaces) stay whole
// unless a word alone is wider than the line; Chinese and other wide characters may break
// between any two characters; "\n" always breaks. Widths come from a measuring function, so
// the layout works with any font (the drawing code passes the atlas fonts, tests a fixed one).

#include "platform/ui/RichText.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Part of a line in one style, at x from the line's start.
struct TextPiece {
    /// The characters, UTF-8.
    std::string text;
    /// Drawn in the bold face.
    bool bold = false;
    /// Offset from the line's start in pixels.
    float x = 0;
    /// Width in pixels.
    float width = 0;
};

/// One line of laid-out text.
struct TextLine {
    /// The styled parts, left to right.
    std::vector<TextPiece> pieces;
    float width = 0;
    /// The line's text without styles.
    std::string PlainText() const;
};

class TextLayout {
public:
    /// Width of a stretch of text without line breaks in the given style.
    using Measure = std::function<float(std::string_view text, bool bold)>;

    /// Lines of the runs; maxWidth <= 0 breaks only at "\n". Trailing spaces of a wrapped line
    /// are dropped, as are the spaces that would start the next one. Always at least one line.
    static std::vector<TextLine> Break(const std::vector<TextRun>& runs, float maxWidth,
                                       const Measure& measure);
};

} // namespace platform
