#pragma once
// A renderer for runs with no window: it takes every call, draws nothing and counts what a
// real renderer would have drawn (see Renderer::Stats).

#include "platform/render/Renderer.h"

namespace platform {

class NullRenderer final : public Renderer {
public:
    /// A renderer whose screen has the given size in pixels.
    explicit NullRenderer(int screenWidth = 540, int screenHeight = 960) : screen_(screenWidth, screenHeight) {}

    const char* Name() const override { return "null"; }
    /// Pretends the window changed size (0 or less: a minimised window).
    void SetScreenSize(int width, int height) { screen_ = {width, height}; }

    /// Always 0: the null renderer has no textures.
    uint32_t TextureHandle(RenderTargetId) const override { return 0; }
    /// A transparent image of the target's size (nothing is ever drawn).
    Image ReadPixels(RenderTargetId target) override;

protected:
    void Draw(const RenderCamera&, const RenderScene&, const DrawList&, const PixelRect&) override {}
    glm::ivec2 ScreenSize() const override { return screen_; }
    bool CreateTarget(RenderTargetId, int, int) override { return true; }
    void DestroyTarget(RenderTargetId) override {}

private:
    glm::ivec2 screen_;
};

} // namespace platform
