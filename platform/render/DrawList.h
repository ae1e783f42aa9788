#pragma once
// What one camera draws of a scene, decided on the CPU and shared by every renderer so the GL
// and null renderers agree: instances on the camera's layers inside its view, sorted, plus the
// shadow casters and the particle batches.

#include "platform/render/Frustum.h"
#include "platform/render/RenderCamera.h"
#include "platform/render/RenderScene.h"
#include "platform/render/ShadowFrustum.h"

#include <optional>
#include <vector>

namespace platform {

/// One instance to draw, its distance along the view and the mesh its size on screen calls for.
struct DrawItem {
    /// The instance (in the scene, or a sphere particle made for this list).
    const MeshInstance* instance = nullptr;
    /// Distance of its centre along the view.
    float viewDepth = 0.f;
    /// How finely its mesh is cut.
    MeshDetail detail = MeshDetail::High;
    /// Its mesh at that detail.
    MeshKey key;
};

/// A run of items with the same mesh, drawn by one instanced draw call.
struct DrawBatch {
    /// Index of the first item.
    int first = 0;
    /// Number of items.
    int count = 0;
};

class DrawList {
public:
    /// Fills the list for a camera drawing into a viewport of the given aspect ratio and height
    /// in pixels (the height sets each instance's mesh detail).
    void Build(const RenderCamera& camera, const RenderScene& scene, float aspect, int viewportHeight,
               int shadowMapSize);

    /// The camera's world-to-view, view-to-clip and world-to-clip matrices.
    Matrix4x4 view{1.f};
    Matrix4x4 projection{1.f};
    Matrix4x4 viewProjection{1.f};
    /// Opaque instances grouped by mesh, nearest first within each group.
    std::vector<DrawItem> opaque;
    /// Groups of opaque, the group holding the nearest instance first (less overdraw).
    std::vector<DrawBatch> opaqueBatches;
    /// Blended instances, farthest first.
    std::vector<DrawItem> transparent;
    /// Runs of neighbouring blended instances with the same mesh (order matters for blending).
    std::vector<DrawBatch> transparentBatches;
    /// Particle systems drawn as camera-facing dots, one batch each.
    std::vector<const ParticleSystem*> billboards;
    /// Instances drawn into the shadow map (detail as seen by the shadow map), grouped by mesh.
    std::vector<DrawItem> shadowCasters;
    std::vector<DrawBatch> shadowBatches;
    /// The light's shadow box when the light casts shadows.
    std::optional<ShadowFrustum> shadow;
    /// Instances on a visible layer that lay outside the view.
    int meshesCulled = 0;
    /// Particles in the billboard batches.
    int billboardParticles = 0;

private:
    std::vector<MeshInstance> particleSpheres_; // sphere particles turned into instances
};

/// Bounds of an instance in world space.
BoundingSphere WorldBounds(const MeshInstance& instance);

} // namespace platform
