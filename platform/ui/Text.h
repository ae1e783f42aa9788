#pragma once
// Text: a label. The size is in reference pixels (titles about 96, buttons 56-64, body 40-44);
// <b>bold</b> spans are drawn in the bold face when rich text is on; Latin and Chinese share
// one label. Long lines wrap at the width of the rectangle when wrapping is on. A shadow or an
// outline keeps white labels readable over a busy background.

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

#include <string>
#include <vector>

namespace platform {

/// Where the text block sits inside its rectangle.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text final : public Graphic {
    PLATFORM_COMPONENT(Text)

    /// Creates a label with no text.
    Text() { SetRaycastTarget(false); }

    /// The label, UTF-8, with its tags.
    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    /// Font size in reference pixels.
    float FontSize() const { return fontSize_; }
    /// Sets the font size; values under 1 are logged and clamped to 1.
    void SetFontSize(float size);
    /// Where the text block sits in the rectangle.
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment a) { alignment_ = a; }
    /// The alignment as fractions of the free space (0 left/top, 0.5 centre, 1 right/bottom).
    Vector2 AlignmentFactors() const;
    /// When true, lines wrap at the rectangle's width.
    bool Wrap() const { return wrap_; }
    void SetWrap(bool w) { wrap_ = w; }
    /// When true, <b> tags mark bold spans; when false the text is shown as written.
    bool RichTextEnabled() const { return richText_; }
    void SetRichTextEnabled(bool r) { richText_ = r; }
    /// Draws the whole label bold.
    bool Bold() const { return bold_; }
    void SetBold(bool b) { bold_ = b; }
    /// A drop shadow behind the glyphs (labels on buttons, name tags).
    bool Shadow() const { return shadow_; }
    void SetShadow(bool s) { shadow_ = s; }
    /// Colour of the drop shadow (its alpha is multiplied by the label's).
    Color ShadowColor() const { return shadowColor_; }
    void SetShadowColor(const Color& c) { shadowColor_ = c; }
    /// Shadow offset in reference pixels (y down).
    Vector2 ShadowOffset() const { return shadowOffset_; }
    void SetShadowOffset(Vector2 o) { shadowOffset_ = o; }
    /// A dark rim around the glyphs (name tags over moving fighters).
    bool Outline() const { return outline_; }
    void SetOutline(bool o) { outline_ = o; }
    /// Colour of the rim (its alpha is multiplied by the label's).
    Color OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(const Color& c) { outlineColor_ = c; }
    /// Rim width in reference pixels (clamped to 0..16).
    float OutlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(float w) { outlineWidth_ = Mathf::Clamp(w, 0.f, 16.f); }
    /// Distance between baselines as a multiple of the font size.
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { lineSpacing_ = std::max(0.1f, s); }

    /// The styled runs of the label, with tags parsed when rich text is on.
    std::vector<TextRun> Runs() const;

private:
    std::string text_;
    float fontSize_ = 40;
    TextAlignment alignment_ = TextAlignment::Center;
    bool wrap_ = true;
    bool richText_ = true;
    bool bold_ = false;
    bool shadow_ = false;
    Color shadowColor_{0, 0, 0, 0.5f};
    Vector2 shadowOffset_{0, 4};
    bool outline_ = false;
    Color outlineColor_{0, 0, 0, 1};
    float outlineWidth_ = 3;
    float lineSpacing_ = 1.2f;
};

} // namespace platform
