// Rich-text runs, line breaking with a fixed-width measure, and image fill shapes.

#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace platform {
// readable runs in failure messages
void PrintTo(const TextRun& run, std::ostream* os) {
    *os << (run.bold ? "bold \"" : "\"") << run.text << '"';
}
} // namespace platform

namespace {

// One label and the runs it must parse into; an empty label gives no runs at all.
struct RunCase {
    const char* text;
    std::vector<TextRun> runs;
};

// readable case names in test listings
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

// every character 10 wide, bold ones 12 (counted per code point, so Chinese counts once)
float FixedMeasure(std::string_view text, bool bold) {
    // Simple widths let the expected numbers below be worked out by hand: "ab" is 20 wide, a bold
    // "100" is 36.
    return Utf8::Length(text) * (bold ? 12.f : 10.f);
}

// Joins the pieces of each line into plain text, so tests of where lines break need not spell out
// styles and positions.
std::vector<std::string> Lines(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(l.PlainText());
    return out;
}

} // namespace

class RichTextTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RichTextTest, BoldTagsSplitTheLabelIntoRuns) {
    EXPECT_EQ(RichText::Parse(GetParam().text), GetParam().runs) << GetParam().text;
}

// Neighbouring text of the same style ends up in one run: the nested case gives a single "abc",
// because the inner close tag only undoes the inner open tag and "c" is still bold.
INSTANTIATE_TEST_SUITE_P(
    Labels, RichTextTest,
    ::testing::Values(RunCase{"plain", {{"plain", false}}}, RunCase{"", {}},
                      RunCase{"Win <b>100</b> coins", {{"Win ", false}, {"100", true}, {" coins", false}}},
                      RunCase{"<b>all</b>", {{"all", true}}},
                      RunCase{"<b>a<b>b</b>c</b>d", {{"abc", true}, {"d", false}}}, // nested
                      RunCase{"x</b>y", {{"xy", false}}},                           // stray close
                      RunCase{"<b>open", {{"open", true}}},                         // never closed
                      RunCase{"<i>kept</i>", {{"<i>kept</i>", false}}},             // other tags stay
                      RunCase{"获得<b>金币</b>!", {{"获得", false}, {"金币", true}, {"!", false}}}));

TEST(TextTest, PlainLabelsAndWholeBoldIgnoreOrApplyTags) {
    Text text;
    text.SetText("a <b>b</b>");
    text.SetRichTextEnabled(false);
    // With rich text off, the tags are ordinary characters and stay visible.
    EXPECT_EQ(text.Runs(), (std::vector<TextRun>{{"a <b>b</b>", false}}));
    text.SetRichTextEnabled(true);
    text.SetBold(true);
    // The whole-label bold makes "a " bold as well, so both parts share a style and come back as
    // one run.
    EXPECT_EQ(text.Runs(), (std::vector<TextRun>{{"a b", true}}));
    EXPECT_EQ(RichText::StripTags("<b>Gold</b>en"), "Golden");
}

TEST(TextLayoutTest, WordsWrapAtTheWidthAndSpacesAtTheBreakAreDropped) {
    // "the quick" is 9 x 10 = 90 and fits in 100; with " brown" it would be 150, so the break
    // falls before "brown".
    auto lines = TextLayout::Break({{"the quick brown fox", false}}, 100, FixedMeasure);
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{"the quick", "brown fox"}));
    // 90 and not 100: the space at the break doesn't count towards the line's width.
    EXPECT_FLOAT_EQ(lines[0].width, 90.f);
    // without a width only newlines break
    EXPECT_EQ(Lines(TextLayout::Break({{"one two\nthree", false}}, 0, FixedMeasure)),
              (std::vector<std::string>{"one two", "three"}));
}

TEST(TextLayoutTest, ChineseBreaksBetweenCharactersAndLongWordsBreakWhereTheyMust) {
    // Three characters are exactly 30 wide, so a line may fill the limit completely. Eight
    // characters then split as 3, 3 and 2, without needing spaces.
    EXPECT_EQ(Lines(TextLayout::Break({{"今天赢了三场比赛", false}}, 30, FixedMeasure)),
              (std::vector<std::string>{"今天赢", "了三场", "比赛"}));
    // The long word is 200 wide. It doesn't fill up the room left after "ab" but starts a line of
    // its own, then is cut every five letters (50).
    EXPECT_EQ(Lines(TextLayout::Break({{"ab supercalifragilistic", false}}, 50, FixedMeasure)),
              (std::vector<std::string>{"ab", "super", "calif", "ragil", "istic"}));
    EXPECT_EQ(TextLayout::Break({}, 100, FixedMeasure).size(), 1u) << "an empty label is one empty line";
}

TEST(TextLayoutTest, StylesKeepTheirWidthsAndPositionsOnALine) {
    // A width of 0 turns wrapping off, so all three runs must share one line.
    auto lines = TextLayout::Break(RichText::Parse("Win <b>100</b> now"), 0, FixedMeasure);
    ASSERT_EQ(lines.size(), 1u);
    const auto& p = lines[0].pieces;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].text, "100");
    EXPECT_TRUE(p[1].bold);
    // "Win " takes 4 x 10 = 40 with its space, and the bold "100" takes 3 x 12 = 36, so the last
    // piece starts at 76; its own 40 bring the line to 116.
    EXPECT_FLOAT_EQ(p[1].x, 40.f);
    EXPECT_FLOAT_EQ(p[1].width, 36.f);
    EXPECT_FLOAT_EQ(p[2].x, 76.f);
    EXPECT_FLOAT_EQ(lines[0].width, 116.f);
    // a word that changes style half-way still moves to the next line whole
    EXPECT_EQ(Lines(TextLayout::Break(RichText::Parse("aaaa <b>Gold</b>en"), 80, FixedMeasure)),
              (std::vector<std::string>{"aaaa", "Golden"}));
}

TEST(UiImageTest, BarFillsUncoverTheirPartFromTheChosenSide) {
    UiImage image;
    const Rect r{100, 200, 400, 50};
    image.SetFillMethod(FillMethod::Horizontal);
    image.SetFillAmount(0.25f);
    // A quarter of 400 is 100, kept at the left edge.
    EXPECT_EQ(image.FilledRect(r), Rect(100, 200, 100, 50));
    image.SetFillReversed(true);
    // Reversed, the same 100 sit against the right edge: 100 + 400 - 100 = 400.
    EXPECT_EQ(image.FilledRect(r), Rect(400, 200, 100, 50));
    image.SetFillMethod(FillMethod::Vertical);
    image.SetFillReversed(false);
    // 0.25 x 50 = 12.5 high, so the top is at 250 - 12.5 = 237.5.
    EXPECT_EQ(image.FilledRect(r), Rect(100, 237.5f, 400, 12.5f)) << "from the bottom up";
    image.SetFillAmount(0);
    EXPECT_TRUE(image.FillPolygon(r).empty());
    image.SetFillAmount(7); // clamped
    EXPECT_FLOAT_EQ(image.FillAmount(), 1.f);
}

TEST(UiImageTest, RadialFillSweepsClockwiseFromTwelveOClock) {
    UiImage image;
    const Rect r{0, 0, 100, 100};
    image.SetFillMethod(FillMethod::Radial360);
    image.SetFillAmount(0.25f);
    auto poly = image.FillPolygon(r);
    // Stops here on a shorter polygon, since the front, second and last points are read below.
    ASSERT_GE(poly.size(), 3u);
    EXPECT_EQ(poly.front(), Vector2(50, 50)) << "the centre";
    EXPECT_NEAR(poly[1].x, 50, 1e-3f);
    EXPECT_NEAR(poly[1].y, 0, 1e-3f) << "starts at the top";
    EXPECT_NEAR(poly.back().x, 100, 1e-3f);
    EXPECT_NEAR(poly.back().y, 50, 1e-3f) << "a quarter ends at three o'clock";
    // The corner lies between twelve and three o'clock. Without it the quarter would shrink from a
    // 50x50 square (2500) to a triangle (1250).
    bool hasCorner = false;
    for (auto p : poly)
        hasCorner = hasCorner || (std::fabs(p.x - 100) < 1e-3f && std::fabs(p.y) < 1e-3f);
    EXPECT_TRUE(hasCorner) << "the top-right corner is kept";

    // the shoelace area of a full fill is the whole rectangle; reversed, a quarter ends at nine
    image.SetFillAmount(1);
    poly = image.FillPolygon(r);
    float area = 0;
    // Adds up the triangles fanned out from the centre, poly[0]. Writing i + 1 < size() avoids
    // subtracting from an unsigned size, which would wrap round for an empty polygon.
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        Vector2 a = poly[i] - poly[0], b = poly[i + 1] - poly[0];
        // Half the cross product is a triangle's area; the absolute value makes the sum
        // independent of the winding direction.
        area += 0.5f * std::fabs(a.x * b.y - a.y * b.x);
    }
    EXPECT_NEAR(area, 10000.f, 1.f);
    image.SetFillAmount(0.25f);
    image.SetFillReversed(true);
    // Reversed, the sweep runs anticlockwise, so a quarter ends on the left edge.
    EXPECT_NEAR(image.FillPolygon(r).back().x, 0, 1e-3f);
}
