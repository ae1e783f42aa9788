#pragma once
// Showing a 3D view inside a UI screen: a camera draws into an off-screen target, and a UI
// image whose sprite is RenderTargetSprite(target) shows that target (the app resolves the
// name to the target's texture).

#include "platform/render/RenderCamera.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view RENDER_TARGET_SPRITE_PREFIX = "render-target/";

/// The sprite name that shows an off-screen target in a UI image.
inline std::string RenderTargetSprite(RenderTargetId target) {
    return std::string(RENDER_TARGET_SPRITE_PREFIX) + std::to_string(target);
}

/// The target a sprite name shows, or nothing for other sprite names.
inline std::optional<RenderTargetId> ParseRenderTargetSprite(std::string_view sprite) {
    if (sprite.substr(0, RENDER_TARGET_SPRITE_PREFIX.size()) != RENDER_TARGET_SPRITE_PREFIX) return std::nullopt;
    std::string_view digits = sprite.substr(RENDER_TARGET_SPRITE_PREFIX.size());
    RenderTargetId id = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (error != std::errc() || end != digits.data() + digits.size() || id == SCREEN_TARGET) return std::nullopt;
    return id;
}

} // namespace platform
