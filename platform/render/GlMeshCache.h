#pragma once
// GPU buffers of the primitive meshes, made on first use and kept (internal to platform/render).
// Needs a current GL context.

#include "platform/render/PrimitiveMesh.h"

#include <cstdint>
#include <unordered_map>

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

    /// The buffers of a primitive (sizes rounded to a tenth of a millimetre), uploaded on first use.
    const GlMesh& Get(const PrimitiveMesh& mesh);
    /// Number of distinct meshes uploaded.
    int Count() const { return static_cast<int>(meshes_.size()); }
    /// Frees every buffer.
    void Clear();

private:
    struct Key {
        int shape, height, radius, sides;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    std::unordered_map<Key, GlMesh, KeyHash> meshes_;
};

} // namespace platform
