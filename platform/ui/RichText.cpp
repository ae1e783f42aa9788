/*
 * Parses bold tags in one pass with a nesting counter, collecting characters in a buffer that is
 * flushed as a run at each tag and at the end of the text.
 */
#include "platform/ui/RichText.h"

namespace platform {

std::vector<TextRun> RichText::Parse(std::string_view text) {
    std::vector<TextRun> runs;
    int depth = 0;
    std::string current;
    auto flush = [&](bool boldOfCurrent) {
        if (current.empty()) return;
        if (!runs.empty() && runs.back().bold == boldOfCurrent)
            runs.back().text += current;
        else
            runs.push_back({current, boldOfCurrent});
        current.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 3, "<b>") == 0) {
            // Must come before the depth changes, since the buffered text belongs to the style in
            // force before this tag.
            flush(depth > 0);
            ++depth;
            i += 3;
        } else if (text.compare(i, 4, "</b>") == 0) {
            flush(depth > 0);
            if (depth > 0) --depth;
            i += 4;
        } else {
            current += text[i++];
        }
    }
    flush(depth > 0);
    return runs;
}

std::string RichText::StripTags(std::string_view text) {
    std::string out;
    for (const TextRun& run : Parse(text))
        out += run.text;
    return out;
}

} // namespace platform
