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
    /// Which primitive.
    PrimitiveMesh mesh;
    /// Mesh-to-world matrix (a Transform's LocalToWorldMatrix).
    Matrix4x4 localToWorld{1.f};
    /// How it is coloured.
    Material material;
    /// Layer 0..31, checked against each camera's culling mask.
    int layer = 0;
    /// Throws a shadow (turn off for floors nothing lies under: they are the costliest casters).
    bool castShadows = true;
    /// Shows shadows falling on it.
    bool receiveShadows = true;
};

/// A particle system to draw; the system must outlive the Render call.
struct ParticleInstance {
    /// The system to draw.
    const ParticleSystem* system = nullptr;
    /// Layer 0..31, checked against each camera's culling mask.
    int layer = 0;
};

/// What to draw this frame.
struct RenderScene {
    /// Primitives to draw.
    std::vector<MeshInstance> meshes;
    /// Particle systems to draw.
    std::vector<ParticleInstance> particles;
    /// The key light.
    DirectionalLight light;
    /// The hemisphere ambient.
    AmbientLight ambient;
    /// Distance fog.
    Fog fog;
};

} // namespace platform
