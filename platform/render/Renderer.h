#pragma once
// The renderer interface: draw a scene through a camera into the window or an off-screen
// target, manage those targets, read pixels back. GlRenderer draws with OpenGL 3.3;
// NullRenderer draws nothing and only counts, for headless runs.

#include "platform/render/DrawList.h"
#include "platform/render/Image.h"
#include "platform/render/RenderCamera.h"
#include "platform/render/RenderScene.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace platform {

/// What the renderer did since BeginFrame.
struct RenderStats {
    /// Render calls that drew (cameras with a valid target and a non-empty viewport).
    int cameras = 0;
    /// Every draw call: background passes, instanced draws (one per batch of the same mesh, in
    /// the shadow map and in view) and particle batches.
    int drawCalls = 0;
    /// Instances drawn by cameras (sphere particles included).
    int meshesDrawn = 0;
    /// Instances on a seen layer skipped because they lay outside the view.
    int meshesCulled = 0;
    /// Instances drawn into shadow maps.
    int shadowCasters = 0;
    /// Particles drawn as camera-facing dots.
    int particlesDrawn = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    /// A short name for logs ("gl", "null").
    virtual const char* Name() const = 0;
    /// Starts a frame: clears the stats.
    void BeginFrame() { stats_ = {}; }
    /// Draws the scene through the camera into the camera's target. A missing target is logged
    /// once and skipped; an empty (0-pixel) target draws nothing.
    void Render(const RenderCamera& camera, const RenderScene& scene);
    /// Counters since BeginFrame.
    const RenderStats& Stats() const { return stats_; }

    /// Size in pixels of a target (SCREEN_TARGET: the window's drawable); 0x0 when unknown.
    glm::ivec2 TargetSize(RenderTargetId target) const;
    /// Makes an off-screen colour + depth target; returns 0 (and logs) for sizes under 1 or
    /// when the target cannot be made.
    RenderTargetId CreateRenderTarget(int width, int height);
    /// Frees a target; unknown ids are logged and ignored.
    void DestroyRenderTarget(RenderTargetId target);
    /// Changes a target's size (contents are lost); false (and logged) for unknown ids or sizes under 1.
    bool ResizeRenderTarget(RenderTargetId target, int width, int height);
    /// True for a live off-screen target (SCREEN_TARGET counts as live).
    bool HasRenderTarget(RenderTargetId target) const;
    /// The colour texture of a target as an opaque number for the UI (a GL texture name);
    /// 0 when the target is unknown or the renderer has no textures.
    virtual uint32_t TextureHandle(RenderTargetId target) const = 0;
    /// Reads a target's pixels, top row first; empty for unknown targets.
    virtual Image ReadPixels(RenderTargetId target) = 0;

    /// Side of the square shadow map in texels.
    int ShadowMapSize() const { return shadowMapSize_; }
    /// Changes the shadow map's side (clamped to 256..4096); takes effect on the next draw.
    virtual void SetShadowMapSize(int texels);

protected:
    /// Draws the prepared list into the viewport of the camera's target.
    virtual void Draw(const RenderCamera& camera, const RenderScene& scene, const DrawList& list,
                      const PixelRect& viewport) = 0;
    /// The window's drawable size in pixels (0 or less when minimised).
    virtual glm::ivec2 ScreenSize() const = 0;
    /// Makes the backing of a new target; false when it cannot.
    virtual bool CreateTarget(RenderTargetId target, int width, int height) = 0;
    /// Frees the backing of a target.
    virtual void DestroyTarget(RenderTargetId target) = 0;
    /// Counts the draw calls of a list the way every renderer makes them.
    void CountDraws(const RenderCamera& camera, const RenderScene& scene, const DrawList& list);

    int shadowMapSize_ = 1024;

private:
    RenderStats stats_;
    DrawList list_;
    std::unordered_map<RenderTargetId, glm::ivec2> targets_;
    RenderTargetId nextTarget_ = 1;                       // ids are never reused
    std::unordered_set<RenderTargetId> reportedTargets_; // missing targets already logged
};

/// True when the camera draws a background pass (a gradient, or a colour seen through fog).
bool DrawsBackground(const RenderCamera& camera, const RenderScene& scene);

} // namespace platform
