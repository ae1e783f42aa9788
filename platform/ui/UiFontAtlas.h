#pragma once
// UiFontAtlas: the glyphs every label draws with, baked once into one texture by Dear ImGui's
// font atlas: DejaVu Sans (regular and bold) for Latin, with WenQuanYi Micro Hei merged in
// for Chinese. Only the Chinese characters the game uses are baked (the full common set makes
// a 1024x4096 texture): register them with AddText before Build; text added later marks the
// atlas for a rebuild, which the renderer does before its next frame.

#include "platform/engine/Math.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>

struct ImFont;
struct ImFontAtlas;

namespace platform {

/// Where the fonts come from and how big their glyphs are baked.
struct UiFontSettings {
    /// The Latin face.
    std::string regularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    /// The bold Latin face.
    std::string boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    /// The face merged into both for Chinese characters.
    std::string chinesePath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    /// Glyph height in texture pixels; labels of other sizes scale these glyphs.
    float bakePixelSize = 64;
};

class UiFontAtlas {
public:
    /// An atlas to be built from these fonts.
    explicit UiFontAtlas(UiFontSettings settings = {});
    ~UiFontAtlas();
    UiFontAtlas(const UiFontAtlas&) = delete;
    UiFontAtlas& operator=(const UiFontAtlas&) = delete;

    /// Registers the characters of a text (UTF-8) that are outside the Latin ranges baked
    /// anyway; a character new since the last build marks the atlas for a rebuild.
    void AddText(std::string_view text);
    /// True when the atlas was never built or new characters arrived since.
    bool NeedsBuild() const { return dirty_; }
    /// Bakes the glyphs; a font file that cannot be read is logged and the built-in ImGui font
    /// stands in for it. Returns true when the atlas holds usable fonts.
    bool Build();
    /// Counts builds, so the drawing back end knows when to upload the texture again.
    int Revision() const { return revision_; }

    /// True when a built font has a glyph for the character.
    bool HasGlyph(char32_t c, bool bold = false) const;
    /// Width in pixels of a line of text at a pixel size (no line breaks).
    float MeasureWidth(std::string_view text, bool bold, float pixelSize) const;
    /// The baked glyph height in pixels.
    float BakePixelSize() const { return settings_.bakePixelSize; }
    /// The texture size in pixels (zero before the first build).
    Vector2 TextureSize() const;

    /// The regular and bold fonts (null before the first build).
    ImFont* Regular() const { return regular_; }
    /// The bold font (the regular one when the bold face is missing).
    ImFont* Bold() const { return bold_ ? bold_ : regular_; }
    /// The Dear ImGui atlas itself, for the drawing back end.
    ImFontAtlas& Atlas() const { return *atlas_; }

private:
    ImFont* AddFace(const std::string& path, bool mergeChinese);

    UiFontSettings settings_;
    std::unique_ptr<ImFontAtlas> atlas_;
    std::set<char32_t> extraChars_;
    struct Ranges;
    std::unique_ptr<Ranges> ranges_;
    ImFont* regular_ = nullptr;
    ImFont* bold_ = nullptr;
    bool dirty_ = true;
    int revision_ = 0;
};

} // namespace platform
