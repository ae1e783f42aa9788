#include "platform/render/DrawList.h"

#include "platform/render/ParticleSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Shadow edges are blurred over a few texels, so a caster needs only the detail of something a
// quarter of its size in shadow-map texels.
constexpr float SHADOW_DETAIL_SCALE = 0.25f;

// Splits items into runs of equal meshes.
void MakeRuns(const std::vector<DrawItem>& items, std::vector<DrawBatch>& batches) {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (batches.empty() || items[i].key != items[batches.back().first].key) batches.push_back({i, 0});
        ++batches.back().count;
    }
}

} // namespace

BoundingSphere WorldBounds(const MeshInstance& instance) {
    const Matrix4x4& m = instance.localToWorld;
    // the largest axis scale bounds any rotation and shear of the unit sphere
    const float scale = std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
    return {Vector3(m[3]), instance.mesh.BoundingRadius() * scale};
}

void DrawList::Build(const RenderCamera& camera, const RenderScene& scene, float aspect, int viewportHeight,
                     int shadowMapSize) {
    opaque.clear();
    opaqueBatches.clear();
    transparent.clear();
    transparentBatches.clear();
    shadowBatches.clear();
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
    // pixels per unit of size at unit distance (perspective) or at any distance (orthographic)
    const float halfHeight = 0.5f * static_cast<float>(std::max(viewportHeight, 1));
    const float pixelScale = camera.orthographic
                                 ? halfHeight / std::max(std::fabs(camera.orthographicSize), 1e-4f)
                                 : halfHeight / std::tan(0.5f * Mathf::Clamp(camera.fieldOfView, 0.1f, 179.f) * Mathf::Deg2Rad);
    auto detailAt = [&](const BoundingSphere& bounds, float depth) {
        if (camera.orthographic) return PrimitiveMesh::DetailForPixelRadius(bounds.radius * pixelScale);
        if (depth <= bounds.radius) return MeshDetail::High; // the camera is at or inside it
        return PrimitiveMesh::DetailForPixelRadius(bounds.radius / depth * pixelScale);
    };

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
        const MeshDetail detail = detailAt(bounds, depth);
        (instance.material.IsTransparent() ? transparent : opaque)
            .push_back({&instance, depth, detail, instance.mesh.Key(detail)});
    };
    for (const MeshInstance& instance : scene.meshes) consider(instance);
    for (const MeshInstance& instance : particleSpheres_) consider(instance);
    // opaque: one batch per mesh, nearest first inside it, and the batch with the nearest
    // instance first, so most hidden pixels fail the depth test before they are shaded
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.key != b.key ? a.key < b.key : a.viewDepth < b.viewDepth;
    });
    MakeRuns(opaque, opaqueBatches);
    std::sort(opaqueBatches.begin(), opaqueBatches.end(), [&](const DrawBatch& a, const DrawBatch& b) {
        return opaque[a.first].viewDepth < opaque[b.first].viewDepth;
    });
    // blended: strictly far to near; only neighbours with the same mesh share a draw
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
    MakeRuns(transparent, transparentBatches);

    // shadow casters: anything on a seen layer that can throw a shadow into the shadow box
    const DirectionalLight& light = scene.light;
    if (!light.enabled || !light.shadows || light.shadowStrength <= 0.f || light.intensity <= 0.f) return;
    ShadowFrustum box(camera, aspect, light, shadowMapSize);
    for (const MeshInstance& instance : scene.meshes) {
        if (!instance.castShadows || !camera.SeesLayer(instance.layer) || instance.material.unlit) continue;
        const BoundingSphere bounds = WorldBounds(instance);
        if (!box.MayCastInto(bounds)) continue;
        box.IncludeCaster(bounds);
        // in the shadow map a caster covers its radius over the texel size in texels
        const MeshDetail detail =
            PrimitiveMesh::DetailForPixelRadius(SHADOW_DETAIL_SCALE * bounds.radius / box.TexelSize());
        shadowCasters.push_back({&instance, 0.f, detail, instance.mesh.Key(detail)});
    }
    if (shadowCasters.empty()) return;
    std::sort(shadowCasters.begin(), shadowCasters.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
    MakeRuns(shadowCasters, shadowBatches);
    shadow = box;
}

} // namespace platform
