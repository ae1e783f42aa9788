/*
 * Turns a sprite name into a texture handle with the UV corners the UI needs. Names ending in .png
 * go through PictureCache, which uploads a file on first use; other names are parsed as render
 * targets and looked up in the Renderer. The cache's calls need its GL context to be current.
 */
#include "app/SpriteResolver.h"

#include "platform/render/Image.h"
#include "platform/render/RenderTargetSprite.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <filesystem>

using namespace platform;

PictureCache::~PictureCache() {
    for (auto& [path, texture] : textures_)
        if (texture != 0) glDeleteTextures(1, &texture);
}

uint32_t PictureCache::Texture(const std::string& path) {
    auto found = textures_.find(path);
    if (found != textures_.end()) return found->second;
    GLuint texture = 0;
    std::error_code ec;
    Image picture = std::filesystem::is_regular_file(path, ec) ? Image::LoadFile(path) : Image();
    if (!picture.IsEmpty()) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Just level 0 is uploaded. GL's default minifying filter expects mipmaps, and with it the
        // texture would be incomplete and not show the picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.Width(), picture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture.Bytes().data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // 0 is stored too, so a bad path is tried once; a file that turns up later stays unseen by
    // this cache.
    textures_.emplace(path, texture);
    return texture;
}

std::optional<UiSprite> ResolveSprite(Renderer& renderer, const std::string& sprite, PictureCache* pictures) {
    // The size test leaves a bare `.png` out, and the match is case-sensitive: `a.PNG` is tried as
    // a render target.
    if (sprite.size() > 4 && sprite.compare(sprite.size() - 4, 4, ".png") == 0) {
        uint32_t texture = pictures ? pictures->Texture(sprite) : 0;
        if (texture == 0) return std::nullopt;
        UiSprite out;
        out.texture = reinterpret_cast<void*>(static_cast<uintptr_t>(texture));
        out.uvMin = {0, 0}; // pictures start at the top row, as UI images do
        out.uvMax = {1, 1};
        return out;
    }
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
