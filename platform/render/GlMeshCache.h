#pragma once
// GPU buffers of the primitive meshes, made on first use and kept (internal to platform/render).
// Needs a current GL context.

#include "platform/render/PrimitiveMesh.h"

#include <cstdint>
#include <map>

namespace platform {

/// A mesh uploaded to the GPU.
struct GlMesh {
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    int indexCount = 0;
};

class GlMeshCache {
public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    /// The buffers of a mesh, uploaded on first use. Each mesh's vertex array also reads the
    /// per-instance attributes from instanceBuffer, at offsets the caller points with
    /// PointInstances before each instanced draw.
    const GlMesh& Get(const MeshKey& key, uint32_t instanceBuffer);
    /// Number of distinct meshes uploaded.
    int Count() const { return static_cast<int>(meshes_.size()); }
    /// Frees every buffer.
    void Clear();

private:
    std::map<MeshKey, GlMesh> meshes_;
};

} // namespace platform
