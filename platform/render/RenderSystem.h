#pragma once
// RenderSystem: draws a world. Each call to Render gathers every active, enabled MeshRenderer,
// ParticleEmitter, Camera and Light in the world's loaded scenes (and the objects kept across
// loads) and draws the cameras in Depth order through the renderer. With no renderer set it
// draws through a NullRenderer, so headless runs still count what they would draw.

#include "platform/engine/World.h"
#include "platform/render/Fog.h"
#include "platform/render/Lighting.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderScene.h"

#include <vector>

namespace platform {

class Camera;

/// Scene-wide light and fog settings that belong to no GameObject.
struct RenderEnvironment {
    /// The hemisphere ambient.
    AmbientLight ambient;
    /// Distance fog.
    Fog fog;
};

class RenderSystem : public WorldSystem {
public:
    /// The renderer to draw through (not owned; null goes back to the null renderer). The GL
    /// renderer must outlive its use here.
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
    /// The renderer drawn through (the null renderer when none was set).
    Renderer& GetRenderer() { return renderer_ ? *renderer_ : null_; }

    /// Ambient and fog of the world.
    const RenderEnvironment& Environment() const { return environment_; }
    void SetEnvironment(const RenderEnvironment& environment) { environment_ = environment; }

    /// Gathers the world and draws every camera; starts the renderer's frame (its stats count
    /// this call). Returns the number of cameras drawn. Without a camera nothing is drawn.
    int Render();
    /// What the last Render gathered (instances, particles, light).
    const RenderScene& LastScene() const { return scene_; }
    /// The cameras the last Render drew, in drawing order.
    const std::vector<Camera*>& LastCameras() const { return cameras_; }

    void OnObjectDestroyed(Object& object) override;

private:
    Renderer* renderer_ = nullptr;
    NullRenderer null_;
    RenderEnvironment environment_;
    RenderScene scene_;
    std::vector<Camera*> cameras_;
};

} // namespace platform
