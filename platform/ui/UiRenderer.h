#pragma once
// UiRenderer: turns the canvases of the current world into one Dear ImGui draw list, bottom
// canvas first and each in hierarchy order: images as (rounded) rectangles in their colour or
// sprite, with the darker bottom edge of a raised button, bar fills clipped to their filled
// part and radial fills as a fan; texts laid out in lines with their bold spans, shadow and
// alignment, and the caret of a field being edited; masks clip their branch. It needs no GL:
// UiGlBackend draws the result.

#include "platform/engine/Math.h"
#include "platform/ui/UiFontAtlas.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct ImDrawData;

namespace platform {

class Graphic;
class Text;
class UiImage;

/// Where a sprite lies in a texture of the drawing back end.
struct UiSprite {
    /// The back end's texture (a GL texture name for UiGlBackend).
    void* texture = nullptr;
    /// Texture coordinates of the top-left corner.
    Vector2 uvMin{0, 0};
    /// Texture coordinates of the bottom-right corner.
    Vector2 uvMax{1, 1};
};

class UiRenderer {
public:
    /// Finds the texture of a sprite id; none draws the image in its colour alone.
    using SpriteResolver = std::function<std::optional<UiSprite>(const std::string& id)>;

    /// A renderer with its own font atlas.
    explicit UiRenderer(UiFontSettings fonts = {});
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// The glyphs of every label; register texts here ahead of their first frame.
    UiFontAtlas& Fonts() { return fonts_; }
    /// Sets how sprite ids become textures.
    void SetSpriteResolver(SpriteResolver resolver) { spriteResolver_ = std::move(resolver); }

    /// Registers the characters of every label on the canvases and rebuilds the atlas when
    /// some are new. Returns true when it rebuilt.
    bool PrepareFonts();
    /// Sets every root canvas to the screen size and records their drawing.
    void BuildDrawData(Vector2 screenSize);
    /// The draw data of the last BuildDrawData (empty before it).
    ImDrawData* DrawData();
    /// Vertices of the last BuildDrawData.
    int VertexCount() const;
    /// Indices of the last BuildDrawData.
    int IndexCount() const;
    /// Images and texts drawn by the last BuildDrawData.
    int GraphicsDrawn() const { return graphicsDrawn_; }

private:
    struct Impl;
    void DrawImage(const UiImage& image);
    void DrawText(const Text& text);
    float PressShift(const Graphic& graphic) const;

    UiFontAtlas fonts_;
    SpriteResolver spriteResolver_;
    std::unique_ptr<Impl> impl_;
    int graphicsDrawn_ = 0;
};

} // namespace platform
