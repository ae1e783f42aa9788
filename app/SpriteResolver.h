#pragma once
// Resolves the sprite names UI images use: off-screen render targets (3D views in screens).

#include "platform/render/Renderer.h"
#include "platform/ui/UiRenderer.h"

#include <optional>
#include <string>

/// The texture behind a sprite name, or nothing when the name is unknown.
std::optional<platform::UiSprite> ResolveSprite(platform::Renderer& renderer, const std::string& sprite);
