#include "app/SpriteResolver.h"

#include "platform/render/RenderTargetSprite.h"

#include <cstdint>

using namespace platform;

std::optional<UiSprite> ResolveSprite(Renderer& renderer, const std::string& sprite) {
    auto target = ParseRenderTargetSprite(sprite);
    if (!target || !renderer.HasRenderTarget(*target)) return std::nullopt;
    uint32_t texture = renderer.TextureHandle(*target);
    if (texture == 0) return std::nullopt;
    UiSprite out;
    out.texture = reinterpret_cast<void*>(static_cast<uintptr_t>(texture));
    // GL textures start at the bottom row; UI images start at the top.
    out.uvMin = {0, 1};
    out.uvMax = {1, 0};
    return out;
}
