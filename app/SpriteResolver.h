#pragma once
// Resolves the sprite names UI images use: off-screen render targets (3D views in screens) and
// picture files (names ending in ".png", such as the catalogues' preview pictures).

#include "platform/render/Renderer.h"
#include "platform/ui/UiRenderer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

/// Picture files loaded into textures of the current GL context, each once; the textures go with
/// the cache, so it must not outlive the context (a file that cannot be read is remembered too).
class PictureCache {
public:
    PictureCache() = default;
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;
    ~PictureCache();

    /// The texture of a PNG file (0 when it cannot be read).
    uint32_t Texture(const std::string& path);

private:
    std::unordered_map<std::string, uint32_t> textures_;
};

/// The texture behind a sprite name, or nothing when the name is unknown (picture files only
/// with a cache).
std::optional<platform::UiSprite> ResolveSprite(platform::Renderer& renderer, const std::string& sprite,
                                                PictureCache* pictures = nullptr);
