/*
 * Builds a primitive mesh the first time its key is asked for, uploads it, and hands back the same
 * GL objects afterwards. The vertex array made for a mesh remembers the mesh's own buffers and the
 * shared instance buffer. Entries stay until Clear.
 */
#include "platform/render/GlMeshCache.h"

#include <epoxy/gl.h>

#include "platform/engine/Log.h"
#include "platform/render/GlInstanceData.h"

namespace platform {
namespace {
constexpr int MANY_MESHES = 512; // more distinct shapes than this suggests sizes animated per frame
} // namespace

GlMeshCache::~GlMeshCache() { Clear(); }

void GlMeshCache::Clear() {
    for (auto& [key, mesh] : meshes_) {
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    meshes_.clear();
}

// The returned reference stays valid while other meshes are added, since map nodes do not move,
// and ends with Clear.
const GlMesh& GlMeshCache::Get(const MeshKey& key, uint32_t instanceBuffer) {
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;

    const MeshData data = PrimitiveMesh::FromKey(key).Build(static_cast<MeshDetail>(key.detail));
    GlMesh gl;
    gl.indexCount = static_cast<int>(data.indices.size());
    glGenVertexArrays(1, &gl.vertexArray);
    glGenBuffers(1, &gl.vertexBuffer);
    glGenBuffers(1, &gl.indexBuffer);
    glBindVertexArray(gl.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it has to be made while the array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    // Attribute pointers take the buffer bound when they are set, hence the switch before
    // PointInstances.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    EnableInstanceAttributes();
    PointInstances(0);
    glBindVertexArray(0);
    // Tested before the insert and by equality, so steady growth logs this once, as mesh 513
    // arrives.
    if (static_cast<int>(meshes_.size()) == MANY_MESHES) {
        Log::Warning("RENDER: " + std::to_string(MANY_MESHES) +
                     " distinct primitive sizes uploaded; scale a unit mesh instead of changing capsule sizes every frame");
    }
    return meshes_.emplace(key, gl).first->second;
}

} // namespace platform
