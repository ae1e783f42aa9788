#pragma once
// An RGBA8 picture in memory, top row first: what screenshots and render-target reads return.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// One pixel, 8 bits per channel.
struct Rgba8 {
    /// Red, green, blue and alpha, 0..255.
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

class Image {
public:
    /// An empty image (0x0).
    Image() = default;
    /// A transparent black image; negative sizes give an empty one.
    Image(int width, int height);
    /// Takes rows given bottom row first (as GL reads them); data must hold width*height*4 bytes.
    static Image FromBottomUpRows(int width, int height, const uint8_t* data);
    /// Loads a PNG (or any format stb_image reads); empty when the file cannot be read.
    static Image LoadFile(const std::string& path);

    /// Width in pixels.
    int Width() const { return width_; }
    /// Height in pixels.
    int Height() const { return height_; }
    /// True for a 0x0 image (what failed reads return).
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }
    /// The pixel at x, y from the top-left; transparent black outside the image.
    Rgba8 Pixel(int x, int y) const;
    /// Sets a pixel; ignored outside the image.
    void SetPixel(int x, int y, Rgba8 pixel);
    /// The raw bytes, RGBA, top row first.
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    /// Writes a PNG; false (and a logged error) when the image is empty or the file cannot be written.
    bool SavePng(const std::string& path) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> bytes_;
};

} // namespace platform
