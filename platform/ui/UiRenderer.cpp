/*
 * Records the UI of all root canvases into a single ImGui draw list without an ImGui frame,
 * filling by hand the shared drawing state that a frame would supply. A frame runs from font
 * preparation through BuildDrawData, which walks the canvases and hands each visible graphic to
 * DrawImage or DrawText. Both append to the same list, so what is recorded later covers what came
 * before. Every clip rectangle pushed for a graphic has to be popped before its draw method
 * returns, or it would cut the graphics that follow.
 */
#include "platform/ui/UiRenderer.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/Utf8.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

namespace platform {

namespace {

// Clamps before scaling so that out-of-range colours cannot spill into a neighbouring channel of
// the packed value; 0.5 becomes 127.5 and rounds to 128.
ImU32 ToImColor(const Color& c) {
    auto channel = [](float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.f)); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

ImVec2 ToIm(Vector2 v) {
    return {v.x, v.y};
}

// the caret blinks twice a second in real time
constexpr float CARET_BLINK_SECONDS = 0.5f;

} // namespace

// These members point at one another: the list keeps the address of shared, lists that of the
// list, and data that of lists. The object therefore has to stay where it was created, and shared
// must be declared ahead of the list.
struct UiRenderer::Impl {
    ImDrawListSharedData shared;
    ImDrawList list{&shared};
    ImDrawList* lists[1] = {&list};
    ImDrawData data;
    Vector2 screen{0};

    // a clip rectangle on top of the current one, or the screen when there is no mask
    void PushClip(const std::optional<Rect>& clip) {
        // The last argument intersects with the clip already on the stack, so a mask reaching past
        // the screen is still cut at its border.
        if (clip)
            list.PushClipRect(ToIm(clip->Min()), ToIm(clip->Max()), true);
        else
            list.PushClipRect({0, 0}, ToIm(screen), true);
    }
};

UiRenderer::UiRenderer(UiFontSettings fonts) : fonts_(std::move(fonts)), impl_(std::make_unique<Impl>()) {}

UiRenderer::~UiRenderer() = default;

// Walks every label on each call, which also catches texts changed since the last one. Characters
// already known leave the atlas alone, so the costly rebuild happens only when a new one turns up
// or nothing was built yet.
bool UiRenderer::PrepareFonts() {
    for (Canvas* canvas : Canvas::RootCanvases())
        for (Text* text : canvas->GetGameObject()->GetComponentsInChildren<Text>())
            fonts_.AddText(text->GetText());
    if (!fonts_.NeedsBuild()) return false;
    fonts_.Build();
    return true;
}

void UiRenderer::BuildDrawData(Vector2 screenSize) {
    // Catches only a rebuild that is already pending; characters nobody has registered are found
    // by PrepareFonts, so call that first, as UiGlBackend does.
    if (fonts_.NeedsBuild()) PrepareFonts();
    Impl& d = *impl_;
    d.screen = screenSize;
    graphicsDrawn_ = 0;

    // shared drawing state, as ImGui's own frame would set it up
    ImFontAtlas& atlas = fonts_.Atlas();
    d.shared.Font = fonts_.Regular();
    d.shared.FontSize = fonts_.BakePixelSize();
    // Solid shapes sample this white texel, which lets them share the font texture, and so a draw
    // command, with text.
    d.shared.TexUvWhitePixel = atlas.TexUvWhitePixel;
    d.shared.TexUvLines = atlas.TexUvLines;
    d.shared.ClipRectFullscreen = ImVec4(0, 0, screenSize.x, screenSize.y);
    d.shared.CurveTessellationTol = 1.25f;
    d.shared.SetCircleTessellationMaxError(0.30f);
    // The reset below copies these flags into the list, so they must be set before it.
    // AllowVtxOffset lets a list with 16-bit indices go past 65535 vertices by starting a new
    // command with its own vertex offset.
    d.shared.InitialFlags =
        ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AllowVtxOffset;
    if (!(atlas.Flags & ImFontAtlasFlags_NoBakedLines))
        d.shared.InitialFlags |= ImDrawListFlags_AntiAliasedLinesUseTex;

    d.list._ResetForNewFrame();
    d.list.PushClipRectFullScreen();
    d.list.PushTextureID(atlas.TexID);

    for (Canvas* canvas : Canvas::RootCanvases()) {
        // The size is set before any rectangle of this canvas is read for drawing.
        canvas->SetScreenSize(screenSize);
        for (Graphic* g : canvas->GraphicsInDrawOrder()) {
            if (g->DrawColor().a <= 0) continue;
            if (auto* image = dynamic_cast<UiImage*>(g))
                DrawImage(*image);
            else if (auto* text = dynamic_cast<Text*>(g))
                DrawText(*text);
            else
                continue;
            ++graphicsDrawn_;
        }
    }
    d.list.PopTextureID();
    d.list.PopClipRect();
    // The pops above can leave an empty command at the end; it is dropped here.
    d.list._PopUnusedDrawCmd();

    d.data.Clear();
    d.data.Valid = true;
    d.data.CmdLists = d.lists;
    d.data.CmdListsCount = 1;
    d.data.TotalVtxCount = d.list.VtxBuffer.Size;
    d.data.TotalIdxCount = d.list.IdxBuffer.Size;
    d.data.DisplayPos = ImVec2(0, 0);
    d.data.DisplaySize = ToIm(screenSize);
    d.data.FramebufferScale = ImVec2(1, 1);
}

ImDrawData* UiRenderer::DrawData() {
    return &impl_->data;
}

int UiRenderer::VertexCount() const {
    return impl_->list.VtxBuffer.Size;
}

int UiRenderer::IndexCount() const {
    return impl_->list.IdxBuffer.Size;
}

// Searches upwards from the parent, so a pressed image does not shift itself; DrawImage lowers its
// face instead. The nearest matching ancestor decides and shifts are not added up. A bottom edge
// of 6 at 2 pixels per unit gives 12 pixels.
float UiRenderer::PressShift(const Graphic& graphic) const {
    // children of a pressed raised image sink with its face
    for (const GameObject* o = graphic.GetGameObject()->Parent(); o; o = o->Parent())
        if (auto* image = o->GetComponent<UiImage>())
            if (image->Pressed() && image->BottomEdge() > 0 && image->IsActiveAndEnabled()) {
                auto* rt = o->GetComponent<RectTransform>();
                return image->BottomEdge() * (rt ? rt->PixelsPerUnit().y : 1.f);
            }
    return 0;
}

void UiRenderer::DrawImage(const UiImage& image) {
    Impl& d = *impl_;
    Rect r = image.ScreenRect();
    if (r.width <= 0 || r.height <= 0) return;
    float shift = PressShift(image);
    r.y += shift;
    RectTransform* rt = image.GetRectTransform();
    Vector2 ppu = rt ? rt->PixelsPerUnit() : Vector2(1);
    // At most half the shorter side: a 100 by 20 pixel image asking for 30 gets 10, which makes
    // its ends half circles.
    float radius = std::min(image.CornerRadius() * ppu.y, std::min(r.width, r.height) * 0.5f);
    Color color = image.DrawColor();
    ImU32 face = ToImColor(color);

    auto clip = RectMask::ClipRectOf(image.GetGameObject());
    // a bar fill reveals part of the whole shape, so its rounded ends stay where they are
    if (image.GetFillMethod() == FillMethod::Horizontal || image.GetFillMethod() == FillMethod::Vertical) {
        // Taken from the shifted rectangle, so the fill sinks along with a pressed parent. A 200
        // pixel bar filled to 0.25 is clipped to 50 pixels. The early return comes before the
        // push, which keeps the clip stack balanced.
        Rect filled = image.FilledRect(r);
        if (filled.width <= 0 || filled.height <= 0) return;
        clip = clip ? clip->Intersect(filled) : filled;
    }
    d.PushClip(clip);

    if (image.GetFillMethod() == FillMethod::Radial360) {
        // a fan from the centre, written directly so that no seams show between its triangles
        auto poly = image.FillPolygon(r);
        if (poly.size() >= 3) {
            int n = static_cast<int>(poly.size());
            // The reservation must match the writes below exactly: 5 points make 3 triangles,
            // hence 9 indices and 5 vertices.
            d.list.PrimReserve((n - 2) * 3, n);
            // Read after the reservation, which may restart the numbering at a new vertex offset,
            // and before the vertex writes, which advance it.
            ImDrawIdx base = static_cast<ImDrawIdx>(d.list._VtxCurrentIdx);
            for (Vector2 p : poly)
                d.list.PrimWriteVtx(ToIm(p), d.shared.TexUvWhitePixel, face);
            for (int i = 1; i + 1 < n; ++i) {
                d.list.PrimWriteIdx(base);
                d.list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
                d.list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
            }
        }
        d.list.PopClipRect();
        return;
    }

    // the raised look: the whole shape in the darker edge colour, the face above it; pressed,
    // the face sinks onto the edge
    float edge = std::min(image.BottomEdge() * ppu.y, r.height * 0.5f);
    Rect faceRect = r;
    if (edge > 0) {
        Color dark{color.r * (1 - image.EdgeDarkening()), color.g * (1 - image.EdgeDarkening()),
                   color.b * (1 - image.EdgeDarkening()), color.a};
        // With y 100, height 50 and edge 6, the released face covers 100 to 144 and leaves a dark
        // strip down to 150. Pressed, both shapes cover 106 to 150, so the face hides the edge.
        Rect edgeRect = image.Pressed() ? Rect(r.x, r.y + edge, r.width, r.height - edge) : r;
        d.list.AddRectFilled(ToIm(edgeRect.Min()), ToIm(edgeRect.Max()), ToImColor(dark), radius);
        faceRect = Rect(r.x, image.Pressed() ? r.y + edge : r.y, r.width, r.height - edge);
    }

    std::optional<UiSprite> sprite;
    if (!image.Sprite().empty() && spriteResolver_) sprite = spriteResolver_(image.Sprite());
    if (sprite && sprite->texture)
        d.list.AddImageRounded(sprite->texture, ToIm(faceRect.Min()), ToIm(faceRect.Max()),
                               ToIm(sprite->uvMin), ToIm(sprite->uvMax), face, radius);
    else
        d.list.AddRectFilled(ToIm(faceRect.Min()), ToIm(faceRect.Max()), face, radius);
    d.list.PopClipRect();
}

void UiRenderer::DrawText(const Text& text) {
    Impl& d = *impl_;
    if (!fonts_.Regular()) return;
    Rect r = text.ScreenRect();
    r.y += PressShift(text);
    RectTransform* rt = text.GetRectTransform();
    float ppu = rt ? rt->PixelsPerUnit().y : 1.f;
    float px = text.FontSize() * ppu;
    if (px < 1) return;

    auto measure = [&](std::string_view s, bool bold) { return fonts_.MeasureWidth(s, bold, px); };
    auto lines = TextLayout::Break(text.Runs(), text.Wrap() ? r.width : 0, measure);
    float lineHeight = px * text.LineSpacing();
    // The last line adds only its glyph height, not its spacing: three lines at 20 pixels with
    // spacing 1.5 take 2 * 30 + 20 = 80.
    float blockHeight = lineHeight * (lines.size() - 1) + px;
    Vector2 align = text.AlignmentFactors();
    float top = r.y + (r.height - blockHeight) * align.y;

    d.PushClip(RectMask::ClipRectOf(text.GetGameObject()));
    auto drawLines = [&](Vector2 offset, ImU32 color) {
        for (size_t i = 0; i < lines.size(); ++i) {
            float x = r.x + (r.width - lines[i].width) * align.x + offset.x;
            float y = top + lineHeight * i + offset.y;
            for (const TextPiece& piece : lines[i].pieces) {
                ImFont* font = piece.bold ? fonts_.Bold() : fonts_.Regular();
                d.list.AddText(font, px, ImVec2(x + piece.x, y), color, piece.text.data(),
                               piece.text.data() + piece.text.size());
            }
        }
    };
    Color color = text.DrawColor();
    if (text.Outline() && text.OutlineWidth() > 0) {
        // the label stamped in the rim colour at eight offsets around each glyph
        Color rim = text.OutlineColor();
        // Scaled by the label's own alpha so that the rim fades out with the text; the shadow does
        // the same.
        rim.a *= color.a;
        float w = text.OutlineWidth() * ppu;
        for (Vector2 dir :
             {Vector2(1, 0), Vector2(-1, 0), Vector2(0, 1), Vector2(0, -1), Vector2(0.7071f, 0.7071f),
              Vector2(-0.7071f, 0.7071f), Vector2(0.7071f, -0.7071f), Vector2(-0.7071f, -0.7071f)})
            drawLines(dir * w, ToImColor(rim));
    }
    if (text.Shadow()) {
        Color shadow = text.ShadowColor();
        shadow.a *= color.a;
        drawLines(text.ShadowOffset() * ppu, ToImColor(shadow));
    }
    drawLines(Vector2(0), ToImColor(color));

    // the caret of a field being edited, after the characters before it on the first line
    GameObject* parent = text.GetGameObject()->Parent();
    // The caret belongs to the one label the field names as its text; other labels under the same
    // parent get none.
    auto* field = parent ? parent->GetComponent<InputField>() : nullptr;
    if (field && field->IsEditing() && field->TextComponent() == &text &&
        std::fmod(Time::UnscaledTime(), 2 * CARET_BLINK_SECONDS) < CARET_BLINK_SECONDS) {
        const std::string& s = field->GetText();
        // The caret position counts characters, so it is turned into a byte offset before the
        // string is cut; a multi-byte character would otherwise be split.
        float before = fonts_.MeasureWidth(
            std::string_view(s).substr(0, Utf8::ByteOffset(s, field->CaretPosition())), false, px);
        float x = r.x + (r.width - lines[0].width) * align.x + before;
        // Never thinner than one pixel: 20 pixel text gives 1.6, while 10 pixel text would give
        // 0.8 and gets 1.
        float width = std::max(1.f, px * 0.08f);
        d.list.AddRectFilled(ImVec2(x, top), ImVec2(x + width, top + px), ToImColor(color));
    }
    d.list.PopClipRect();
}

} // namespace platform
