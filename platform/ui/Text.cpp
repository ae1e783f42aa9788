/*
 * Turns a label's stored settings into the values that placing and drawing it need: a bounded font
 * size, alignment fractions and styled runs.
 */
#include "platform/ui/Text.h"

#include "platform/engine/Log.h"

namespace platform {

void Text::SetFontSize(float size) {
    if (size < 1) {
        Log::Warning("UI: font size " + std::to_string(size) + " is under 1; using 1");
        size = 1;
    }
    fontSize_ = size;
}

Vector2 Text::AlignmentFactors() const {
    // Relies on the enum listing its places row by row: Right is 5, so 5 % 3 = 2 gives x 1 and 5 /
    // 3 = 1 gives y 0.5.
    int index = static_cast<int>(alignment_);
    return {(index % 3) * 0.5f, (index / 3) * 0.5f};
}

std::vector<TextRun> Text::Runs() const {
    std::vector<TextRun> runs;
    if (richText_)
        runs = RichText::Parse(text_);
    else if (!text_.empty())
        runs.push_back({text_, false});
    if (bold_ && !runs.empty()) {
        // one bold run: the spans no longer differ
        std::string all;
        for (auto& r : runs)
            all += r.text;
        runs = {{std::move(all), true}};
    }
    return runs;
}

} // namespace platform
