/*
 * Carries out the steps shared by every renderer and leaves the actual drawing and target storage
 * to virtual hooks. Render checks the target, works out the viewport, builds the draw list, counts
 * it and hands it to Draw. The targets_ map holds the size of each live off-screen target and must
 * change together with CreateTarget and DestroyTarget, since Render relies on it to accept a
 * camera.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/Log.h"

namespace platform {

// DepthOnly and Nothing give false because they keep the colour already in the target.
bool DrawsBackground(const RenderCamera& camera, const RenderScene& scene) {
    if (camera.clearMode == ClearMode::Gradient) return true;
    return camera.clearMode == ClearMode::Color && scene.fog.mode != FogMode::Off;
}

namespace {
std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }
} // namespace

bool Renderer::HasRenderTarget(RenderTargetId target) const {
    return target == SCREEN_TARGET || targets_.count(target) > 0;
}

glm::ivec2 Renderer::TargetSize(RenderTargetId target) const {
    // A negative window size becomes 0, which gives an empty viewport and ends Render early.
    if (target == SCREEN_TARGET) return glm::max(ScreenSize(), glm::ivec2(0));
    auto it = targets_.find(target);
    return it == targets_.end() ? glm::ivec2(0) : it->second;
}

RenderTargetId Renderer::CreateRenderTarget(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("RENDER: render target size " + SizeText(width, height) + " is not valid; none made");
        return 0;
    }
    // The id is used up only on success, so a failed attempt leaves it for the next call. The 0
    // returned on failure equals SCREEN_TARGET, so test it before giving it to a camera.
    const RenderTargetId id = nextTarget_;
    if (!CreateTarget(id, width, height)) {
        Log::Error("RENDER: could not make a " + SizeText(width, height) + " render target");
        return 0;
    }
    ++nextTarget_;
    targets_[id] = {width, height};
    return id;
}

void Renderer::DestroyRenderTarget(RenderTargetId target) {
    // The window is never in the map, so passing SCREEN_TARGET ends here too.
    if (targets_.erase(target) == 0) {
        Log::Warning("RENDER: DestroyRenderTarget(" + std::to_string(target) + ") on an unknown target; ignored");
        return;
    }
    DestroyTarget(target);
}

bool Renderer::ResizeRenderTarget(RenderTargetId target, int width, int height) {
    auto it = targets_.find(target);
    if (it == targets_.end() || width < 1 || height < 1) {
        Log::Warning("RENDER: ResizeRenderTarget(" + std::to_string(target) + ", " + SizeText(width, height) +
                     ") needs a live target and a size of at least 1x1; ignored");
        return false;
    }
    if (it->second == glm::ivec2(width, height)) return true;
    // The backing is replaced under the same id, so cameras holding that id stay valid.
    DestroyTarget(target);
    if (!CreateTarget(target, width, height)) {
        Log::Error("RENDER: could not resize render target " + std::to_string(target) + " to " + SizeText(width, height));
        // The old backing is already gone, so the id must die with it; after a rejected size, by
        // contrast, the target lives on.
        targets_.erase(it);
        return false;
    }
    it->second = {width, height};
    return true;
}

void Renderer::SetShadowMapSize(int texels) { shadowMapSize_ = Mathf::Clamp(texels, 256, 4096); }

void Renderer::Render(const RenderCamera& camera, const RenderScene& scene) {
    if (!HasRenderTarget(camera.target)) {
        if (reportedTargets_.insert(camera.target).second) {
            Log::Warning("RENDER: camera draws into render target " + std::to_string(camera.target) +
                         ", which does not exist (destroyed, or made by another renderer); skipped");
        }
        return;
    }
    const glm::ivec2 size = TargetSize(camera.target);
    const PixelRect viewport = camera.PixelViewport(size.x, size.y);
    // a minimised window has no pixels: nothing to draw, nothing to divide by
    if (viewport.width <= 0 || viewport.height <= 0) return;
    // The aspect follows the viewport, not the target: the left half of 1920x1080 gives 960 /
    // 1080, about 0.89.
    const float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
    list_.Build(camera, scene, aspect, viewport.height, shadowMapSize_);
    CountDraws(camera, scene, list_);
    Draw(camera, scene, list_, viewport);
}

void Renderer::CountDraws(const RenderCamera& camera, const RenderScene& scene, const DrawList& list) {
    stats_.cameras += 1;
    stats_.meshesDrawn += static_cast<int>(list.opaque.size() + list.transparent.size());
    stats_.meshesCulled += list.meshesCulled;
    stats_.shadowCasters += static_cast<int>(list.shadowCasters.size());
    stats_.particlesDrawn += list.billboardParticles;
    // Batches count here, not instances: 3 opaque batches, 1 shadow batch and a gradient make 5
    // calls.
    stats_.drawCalls += static_cast<int>(list.opaqueBatches.size() + list.transparentBatches.size() +
                                         list.shadowBatches.size() + list.billboards.size()) +
                        (DrawsBackground(camera, scene) ? 1 : 0);
}

} // namespace platform
