#include "platform/ui/UiFontAtlas.h"

#include "platform/engine/Log.h"
#include "platform/ui/Utf8.h"

#include <imgui.h>

#include <cfloat>
#include <filesystem>

namespace platform {

namespace {
// Latin with its supplement, general punctuation (dashes, quotes, ellipsis) and the
// replacement mark that stands in for missing glyphs
const ImWchar BASE_RANGES[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0xFFFD, 0xFFFD, 0};
// characters below this are in the base ranges
bool InBaseRanges(char32_t c) {
    return (c >= 0x20 && c <= 0xFF) || (c >= 0x2000 && c <= 0x206F);
}
} // namespace

struct UiFontAtlas::Ranges {
    ImVector<ImWchar> glyphs;
};

UiFontAtlas::UiFontAtlas(UiFontSettings settings)
    : settings_(std::move(settings)), atlas_(std::make_unique<ImFontAtlas>()),
      ranges_(std::make_unique<Ranges>()) {
    if (settings_.bakePixelSize < 8) {
        Log::Warning("UI: font bake size " + std::to_string(settings_.bakePixelSize) +
                     " is under 8; using 8");
        settings_.bakePixelSize = 8;
    }
}

UiFontAtlas::~UiFontAtlas() = default;

void UiFontAtlas::AddText(std::string_view text) {
    for (std::string_view ch : Utf8::Split(text)) {
        char32_t c = Utf8::Decode(ch, 0);
        // 16-bit glyph ids: characters past the basic plane cannot be baked
        if (InBaseRanges(c) || c < 0x20 || c > 0xFFFF) continue;
        if (extraChars_.insert(c).second) dirty_ = true;
    }
}

ImFont* UiFontAtlas::AddFace(const std::string& path, bool mergeChinese) {
    if (!std::filesystem::exists(path)) {
        Log::Error("UI: font " + path + " not found");
        return nullptr;
    }
    ImFontConfig config;
    // glyphs are baked large and drawn smaller, so oversampling would only grow the texture
    config.OversampleH = config.OversampleV = 1;
    config.PixelSnapH = false;
    ImFont* font =
        atlas_->AddFontFromFileTTF(path.c_str(), settings_.bakePixelSize, &config, ranges_->glyphs.Data);
    if (!font) {
        Log::Error("UI: font " + path + " could not be read");
        return nullptr;
    }
    if (mergeChinese) {
        if (!std::filesystem::exists(settings_.chinesePath)) {
            Log::Error("UI: font " + settings_.chinesePath + " not found; Chinese text shows as boxes");
            return font;
        }
        ImFontConfig merge = config;
        merge.MergeMode = true; // glyphs already in the Latin face win
        merge.FontNo = 0;
        atlas_->AddFontFromFileTTF(settings_.chinesePath.c_str(), settings_.bakePixelSize, &merge,
                                   ranges_->glyphs.Data);
    }
    return font;
}

bool UiFontAtlas::Build() {
    // the glyph ranges: the base ranges plus every registered character
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(BASE_RANGES);
    for (char32_t c : extraChars_)
        builder.AddChar(static_cast<ImWchar>(c));
    ranges_->glyphs.clear();
    builder.BuildRanges(&ranges_->glyphs);

    atlas_->Clear();
    regular_ = AddFace(settings_.regularPath, true);
    bold_ = AddFace(settings_.boldPath, true);
    if (!regular_) regular_ = atlas_->AddFontDefault();
    bool ok = atlas_->Build();
    if (!ok) {
        Log::Error("UI: font atlas could not be built");
        regular_ = bold_ = nullptr;
    }
    // the font files (the Chinese face is read once per face) are not needed once baked: a
    // rebuild reads them again
    atlas_->ClearInputData();
    dirty_ = false;
    ++revision_;
    return ok;
}

bool UiFontAtlas::HasGlyph(char32_t c, bool bold) const {
    const ImFont* font = bold ? Bold() : Regular();
    return font && c <= 0xFFFF && font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
}

float UiFontAtlas::MeasureWidth(std::string_view text, bool bold, float pixelSize) const {
    const ImFont* font = bold ? Bold() : Regular();
    if (!font || text.empty()) return 0;
    return font->CalcTextSizeA(pixelSize, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

Vector2 UiFontAtlas::TextureSize() const {
    if (revision_ == 0) return Vector2(0);
    return {static_cast<float>(atlas_->TexWidth), static_cast<float>(atlas_->TexHeight)};
}

} // namespace platform
