#include "platform/render/RenderSystem.h"

#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"

#include <algorithm>

namespace platform {

int RenderSystem::Render() {
    World* world = World::Current();
    scene_.meshes.clear();
    scene_.particles.clear();
    scene_.light = DirectionalLight{};
    scene_.light.enabled = false;
    scene_.ambient = environment_.ambient;
    scene_.fog = environment_.fog;
    cameras_.clear();
    // headless: the null renderer sees the screen the game thinks it has
    if (!renderer_) null_.SetScreenSize(Screen::Width(), Screen::Height());
    Renderer& renderer = GetRenderer();
    renderer.BeginFrame();
    if (!world) return 0;

    // one walk over the live objects collects everything that draws
    const Light* brightest = nullptr;
    world->ForEachComponent(
        [&](Component& c) {
            if (!c.IsActiveAndEnabled()) return true;
            if (auto* mesh = dynamic_cast<MeshRenderer*>(&c)) {
                scene_.meshes.push_back(mesh->ToMeshInstance());
            } else if (auto* emitter = dynamic_cast<ParticleEmitter*>(&c)) {
                scene_.particles.push_back({&emitter->System(), emitter->GetGameObject()->Layer()});
            } else if (auto* camera = dynamic_cast<Camera*>(&c)) {
                cameras_.push_back(camera);
            } else if (auto* light = dynamic_cast<Light*>(&c)) {
                if (!brightest || light->Intensity() > brightest->Intensity()) brightest = light;
            }
            return true;
        },
        false);
    if (brightest) scene_.light = brightest->ToDirectionalLight();

    // lower depth first; equal depths keep the order they were found in
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    for (const Camera* camera : cameras_) renderer.Render(camera->ToRenderCamera(), scene_);
    return static_cast<int>(cameras_.size());
}

void RenderSystem::OnObjectDestroyed(Object& object) {
    // what the last Render gathered must not keep pointers to freed components
    if (const auto* emitter = dynamic_cast<const ParticleEmitter*>(&object)) {
        std::erase_if(scene_.particles, [&](const ParticleInstance& p) { return p.system == &emitter->System(); });
    }
    std::erase_if(cameras_, [&](const Camera* c) { return static_cast<const Object*>(c) == &object; });
}

} // namespace platform
