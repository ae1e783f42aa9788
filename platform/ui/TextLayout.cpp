/*
 * Breaks styled runs into lines in two passes. SplitAtoms first cuts the runs into words, spaces
 * and newlines; Break then measures each atom and hands it to a LineBuilder, which joins
 * neighbours of the same style and keeps the running width of the line. All widths come from the
 * measure callback, and a line's width is the sum of parts measured separately.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/Utf8.h"

namespace platform {

std::string TextLine::PlainText() const {
    std::string out;
    for (const auto& p : pieces)
        out += p.text;
    return out;
}

namespace {

enum class AtomKind { Word, Space, Newline };

// a piece of text that is placed whole: a word (which may change style inside), a run of
// spaces, a single wide character (as a one-character word) or a line break
struct Atom {
    AtomKind kind = AtomKind::Word;
    // One entry per style. Only a Newline has none, which is why append may call back() on the
    // segments of a Word or Space.
    std::vector<TextRun> segments;
};

std::vector<Atom> SplitAtoms(const std::vector<TextRun>& runs) {
    std::vector<Atom> atoms;
    // Extends the last atom when joining is allowed and the kind matches, otherwise starts a new
    // one. A style change inside a word adds a segment, not an atom: plain "ab" followed by bold
    // "cd" is one word with two segments, so the style change alone is no place to wrap.
    auto append = [&](AtomKind kind, std::string_view ch, bool bold, bool joinable) {
        if (joinable && !atoms.empty() && atoms.back().kind == kind) {
            auto& segs = atoms.back().segments;
            if (segs.back().bold == bold)
                segs.back().text += ch;
            else
                segs.push_back({std::string(ch), bold});
            return;
        }
        atoms.push_back({kind, {{std::string(ch), bold}}});
    };
    // Kept across runs, so a letter after a wide character starts a new word even when the style
    // changes between them.
    bool lastWide = false;
    for (const TextRun& run : runs) {
        for (std::string_view ch : Utf8::Split(run.text)) {
            char32_t c = Utf8::Decode(ch, 0);
            if (c == '\n') {
                atoms.push_back({AtomKind::Newline, {}});
                lastWide = false;
            } else if (c == ' ' || c == '\t') {
                // A tab is stored as one space, so trimming has to look for ' ' alone.
                append(AtomKind::Space, " ", run.bold, true);
                lastWide = false;
            } else if (Utf8::IsWide(c)) {
                append(AtomKind::Word, ch, run.bold, false);
                lastWide = true;
            } else {
                // a Latin letter right after a wide character starts a new word
                append(AtomKind::Word, ch, run.bold, !lastWide);
                lastWide = false;
            }
        }
    }
    return atoms;
}

class LineBuilder {
public:
    // Starts with one empty line, so Current() is valid at once and empty input still yields a
    // line.
    explicit LineBuilder(const TextLayout::Measure& measure) : measure_(measure) { lines_.emplace_back(); }

    TextLine& Current() { return lines_.back(); }
    bool CurrentEmpty() { return Current().pieces.empty(); }

    void Add(const TextRun& segment, float width) {
        TextLine& line = Current();
        if (!line.pieces.empty() && line.pieces.back().bold == segment.bold) {
            line.pieces.back().text += segment.text;
            line.pieces.back().width += width;
        } else {
            // The line's width does not include this piece yet, so it serves as the piece's x.
            line.pieces.push_back({segment.text, segment.bold, line.width, width});
        }
        line.width += width;
    }

    // ends the line; a wrapped line loses its trailing spaces
    void NewLine(bool wrapped) {
        if (wrapped) TrimTrailingSpaces();
        lines_.emplace_back();
    }

    // Ends the builder's use: the lines are moved out and Current() has nothing left to return.
    std::vector<TextLine> Take() { return std::move(lines_); }

private:
    // Works backwards from the last piece. One made only of spaces is removed and the piece before
    // it is checked; one with text is cut after its last other character and measured again. With
    // "go " followed by a bold " ", the bold piece goes first, then "go " becomes "go".
    void TrimTrailingSpaces() {
        TextLine& line = Current();
        while (!line.pieces.empty()) {
            TextPiece& p = line.pieces.back();
            size_t end = p.text.find_last_not_of(' ');
            if (end == std::string::npos) {
                line.width -= p.width;
                line.pieces.pop_back();
                continue;
            }
            if (end + 1 < p.text.size()) {
                p.text.resize(end + 1);
                float w = measure_(p.text, p.bold);
                line.width += w - p.width;
                p.width = w;
            }
            break;
        }
    }

    // Held by reference, so the callable must outlive the builder.
    const TextLayout::Measure& measure_;
    std::vector<TextLine> lines_;
};

} // namespace

std::vector<TextLine> TextLayout::Break(const std::vector<TextRun>& runs, float maxWidth,
                                        const Measure& measure) {
    LineBuilder builder(measure);
    bool wrap = maxWidth > 0;
    bool afterWrap = false; // spaces right after a wrap are dropped
    for (const Atom& atom : SplitAtoms(runs)) {
        if (atom.kind == AtomKind::Newline) {
            builder.NewLine(false);
            afterWrap = false;
            continue;
        }
        // Spaces that open the text or follow "\n" are kept, because afterWrap is false there.
        if (atom.kind == AtomKind::Space && afterWrap && builder.CurrentEmpty()) continue;

        std::vector<float> widths;
        float total = 0;
        for (const TextRun& seg : atom.segments)
            total += widths.emplace_back(measure(seg.text, seg.bold));

        // a word that does not fit moves to a new line
        if (wrap && atom.kind == AtomKind::Word && !builder.CurrentEmpty() &&
            builder.Current().width + total > maxWidth) {
            // With a maxWidth of 100, a line at 70 and a word of 40 wrap; a word of 30 makes
            // exactly 100 and stays.
            builder.NewLine(true);
            afterWrap = true;
        }
        if (wrap && atom.kind == AtomKind::Word && total > maxWidth) {
            // a word wider than a whole line breaks between characters
            for (const TextRun& seg : atom.segments)
                for (std::string_view ch : Utf8::Split(seg.text)) {
                    float w = measure(ch, seg.bold);
                    // An empty line accepts a character even if it is wider than maxWidth, so no
                    // blank lines are produced.
                    if (!builder.CurrentEmpty() && builder.Current().width + w > maxWidth)
                        builder.NewLine(true);
                    builder.Add({std::string(ch), seg.bold}, w);
                }
            continue;
        }
        // Spaces land here even when they pass maxWidth; if the next word wraps, NewLine trims
        // them.
        for (size_t i = 0; i < atom.segments.size(); ++i)
            builder.Add(atom.segments[i], widths[i]);
        if (atom.kind == AtomKind::Word) afterWrap = false;
    }
    return builder.Take();
}

} // namespace platform
