#pragma once
// What each instance of an instanced draw carries (internal to platform/render): its matrices
// and its material, read by the mesh and shadow programs as per-instance vertex attributes.

#include "platform/engine/Math.h"

#include <cstddef>

namespace platform {

struct MeshInstance;

/// One instance as the GPU reads it (attributes 2..12, one step per instance).
struct GlInstanceData {
    float model[16];         // attributes 2-5
    float normalMatrix[9];   // attributes 6-8
    float color[4];          // 9: rgb, opacity
    float shade[4];          // 10: rgb, 1 when the material has a shade colour
    float emissive[4];       // 11: rgb, 1 when unlit
    float params[4];         // 12: toon, rim, receives shadows, unused
};

/// Fills the record from an instance.
void FillInstanceData(GlInstanceData& out, const MeshInstance& instance);
/// Enables attributes 2..12 as per-instance on the bound vertex array (GL_ARRAY_BUFFER must be
/// the instance buffer).
void EnableInstanceAttributes();
/// Points attributes 2..12 at the instance with the given index in the bound instance buffer.
void PointInstances(size_t firstInstance);

} // namespace platform
