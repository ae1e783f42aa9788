/*
 * Keeps pixels as tightly packed RGBA bytes, top row first, and converts other sources to that
 * layout on the way in. Failed loads and bad sizes give an empty image, which pixel access and
 * saving check for.
 */
#include "platform/render/Image.h"

#include "platform/engine/Log.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace platform {

Image::Image(int width, int height) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    // Widening before the multiplication keeps large sizes from overflowing int.
    bytes_.assign(static_cast<size_t>(width) * height * 4, 0);
}

Image Image::FromBottomUpRows(int width, int height, const uint8_t* data) {
    Image image(width, height);
    if (image.IsEmpty() || !data) return image;
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // Flips the rows: with height 3, row 0 is copied from source row 2.
        std::memcpy(image.bytes_.data() + row * y, data + row * (height - 1 - y), row);
    }
    return image;
}

Image Image::LoadFile(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA output whatever the file holds, so the copy below matches the buffer
    // size.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) return {};
    Image image(w, h);
    std::memcpy(image.bytes_.data(), pixels, image.bytes_.size());
    stbi_image_free(pixels);
    return image;
}

Rgba8 Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // In a 10-pixel-wide image, (2, 1) starts at byte 48.
    const uint8_t* p = bytes_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::SetPixel(int x, int y, Rgba8 pixel) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = bytes_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    p[0] = pixel.r;
    p[1] = pixel.g;
    p[2] = pixel.b;
    p[3] = pixel.a;
}

bool Image::SavePng(const std::string& path) const {
    if (IsEmpty()) {
        Log::Error("RENDER: cannot save an empty image to " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), width_, height_, 4, bytes_.data(), width_ * 4)) {
        Log::Error("RENDER: could not write " + path);
        return false;
    }
    return true;
}

} // namespace platform
