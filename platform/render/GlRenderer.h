#pragma once
// The OpenGL 3.3 core renderer: toon-lit primitives, a shadow-casting directional light with
// soft PCF shadows, hemisphere ambient, fog, sky gradients, particles and off-screen targets.
// It draws into the window's context, which must be current; destroy it before the window.

#include "platform/render/Renderer.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Window;

class GlRenderer final : public Renderer {
public:
    /// A renderer for the window; call Initialize before drawing.
    explicit GlRenderer(Window& window);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Builds the shaders and the shadow map; false with Error() set when the driver refuses.
    bool Initialize();
    /// True after a successful Initialize.
    bool IsReady() const;
    /// Why Initialize failed.
    const std::string& Error() const { return error_; }
    /// GL errors seen after draws since start-up (each is logged; 0 on a healthy driver).
    int GlErrorCount() const { return glErrors_; }

    const char* Name() const override { return "gl"; }
    /// The target's colour texture name; 0 for the screen or unknown targets.
    uint32_t TextureHandle(RenderTargetId target) const override;
    /// Reads a target (SCREEN_TARGET: the window's back buffer), top row first.
    Image ReadPixels(RenderTargetId target) override;

protected:
    void Draw(const RenderCamera& camera, const RenderScene& scene, const DrawList& list,
              const PixelRect& viewport) override;
    glm::ivec2 ScreenSize() const override;
    bool CreateTarget(RenderTargetId target, int width, int height) override;
    void DestroyTarget(RenderTargetId target) override;

private:
    struct State;
    void DrawShadowMap(const DrawList& list);
    void DrawBackground(const RenderCamera& camera, const RenderScene& scene, const DrawList& list);
    void DrawMeshes(const RenderCamera& camera, const RenderScene& scene, const DrawList& list);
    void DrawParticles(const RenderCamera& camera, const RenderScene& scene, const DrawList& list);
    void UploadInstances(const std::vector<DrawItem>& items, bool append = false);
    void DrawBatchOf(const std::vector<DrawItem>& items, const DrawBatch& batch, size_t bufferOffset);
    void CheckErrors(const char* where);

    Window& window_;
    std::unique_ptr<State> state_;
    std::string error_;
    int glErrors_ = 0;
    bool reportedNotReady_ = false;
};

} // namespace platform
