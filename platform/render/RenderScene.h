#pragma once
// Everything the renderer draws in one frame, independent of the scene graph: mesh instances,
// particle systems, the light, the ambient and the fog. Cameras come separately, so one scene
// can be drawn by several cameras.

#include "platform/engine/Math.h"
#include "platform/render/Fog.h"
#include "platform/render/Lighting.h"
#include "platform/render/Material.h"
#include "platform/render/PrimitiveMesh.h"

#include <vector>

namespace platform {

class ParticleSystem;

/// One primitive to draw.
struct MeshInstance {
    PrimitiveMesh mesh;
    /// Mesh-to-world matrix (a Transform's LocalToWorldMatrix).
    Matrix4x4 localToWorld{1.f};
    Material material;
    /// Layer 0..31, checked against each camera's culling mask.
    int layer = 0;
    bool castShadows = true;
    bool receiveShadows = true;
};

/// A particle system to draw; the system must outlive the Render call.
struct ParticleInstance {
    const ParticleSystem* system = nullptr;
    /// Layer 0..31, checked against each camera's culling mask.
    int layer = 0;
};

/// What to draw this frame.
struct RenderScene {
    std::vector<MeshInstance> meshes;
    std::vector<ParticleInstance> particles;
    DirectionalLight light;
    AmbientLight ambient;
    Fog fog;
};

} // namespace platform
