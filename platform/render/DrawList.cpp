#include "platform/render/DrawList.h"

#include "platform/render/ParticleSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

BoundingSphere WorldBounds(const MeshInstance& instance) {
    const Matrix4x4& m = instance.localToWorld;
    // the largest axis scale bounds any rotation and shear of the unit sphere
    const float scale = std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
    return {Vector3(m[3]), instance.mesh.BoundingRadius() * scale};
}

void DrawList::Build(const RenderCamera& camera, const RenderScene& scene, float aspect, int shadowMapSize) {
    opaque.clear();
    transparent.clear();
    billboards.clear();
    shadowCasters.clear();
    shadow.reset();
    meshesCulled = 0;
    billboardParticles = 0;
    particleSpheres_.clear();

    view = camera.ViewMatrix();
    projection = camera.ProjectionMatrix(aspect);
    viewProjection = projection * view;
    const Frustum frustum(viewProjection);

    // particles: dots become one batch per system, spheres become instances
    for (const ParticleInstance& p : scene.particles) {
        if (!p.system || !camera.SeesLayer(p.layer) || p.system->AliveCount() == 0) continue;
        if (p.system->Settings().renderMode == ParticleRenderMode::Billboard) {
            billboards.push_back(p.system);
            billboardParticles += p.system->AliveCount();
            continue;
        }
        for (const Particle& particle : p.system->Particles()) {
            MeshInstance sphere;
            sphere.mesh = PrimitiveMesh::Sphere();
            sphere.localToWorld = glm::translate(Matrix4x4(1.f), particle.position) *
                                  glm::scale(Matrix4x4(1.f), Vector3(std::max(particle.size, 0.f)));
            sphere.material = Material::Lit(Color(particle.color.r, particle.color.g, particle.color.b, 1.f));
            sphere.material.alpha = particle.color.a;
            sphere.layer = p.layer;
            sphere.castShadows = false;
            particleSpheres_.push_back(sphere);
        }
    }

    // instances on the camera's layers inside its view
    auto consider = [&](const MeshInstance& instance) {
        if (!camera.SeesLayer(instance.layer)) return;
        const BoundingSphere bounds = WorldBounds(instance);
        if (!frustum.IntersectsSphere(bounds.centre, bounds.radius)) {
            ++meshesCulled;
            return;
        }
        const float depth = -(view * Vector4(bounds.centre, 1.f)).z;
        (instance.material.IsTransparent() ? transparent : opaque).push_back({&instance, depth});
    };
    for (const MeshInstance& instance : scene.meshes) consider(instance);
    for (const MeshInstance& instance : particleSpheres_) consider(instance);
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.viewDepth < b.viewDepth; });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });

    // shadow casters: anything on a seen layer that can throw a shadow into the shadow box
    const DirectionalLight& light = scene.light;
    if (!light.enabled || !light.shadows || light.shadowStrength <= 0.f || light.intensity <= 0.f) return;
    ShadowFrustum box(camera, aspect, light, shadowMapSize);
    for (const MeshInstance& instance : scene.meshes) {
        if (!instance.castShadows || !camera.SeesLayer(instance.layer) || instance.material.unlit) continue;
        const BoundingSphere bounds = WorldBounds(instance);
        if (!box.MayCastInto(bounds)) continue;
        box.IncludeCaster(bounds);
        shadowCasters.push_back(&instance);
    }
    if (!shadowCasters.empty()) shadow = box;
}

} // namespace platform
