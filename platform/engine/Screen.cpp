#include "platform/engine/Screen.h"

#include <algorithm>

namespace platform {
namespace {
// A phone held upright, at the density that counts one pixel per density-independent unit.
int g_width = 540, g_height = 960;
float g_dpi = 160.f;
constexpr float UNKNOWN_DPI = 160.f;
} // namespace

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }
float Screen::Dpi() { return g_dpi; }

void Screen::SetSize(int width, int height) {
    g_width = std::max(1, width);
    g_height = std::max(1, height);
}

void Screen::SetDpi(float dpi) { g_dpi = dpi > 0.f ? dpi : UNKNOWN_DPI; }

} // namespace platform
