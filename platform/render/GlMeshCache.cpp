#include "platform/render/GlMeshCache.h"

#include <epoxy/gl.h>

#include "platform/engine/Log.h"

#include <cmath>

namespace platform {
namespace {
constexpr float KEY_STEP = 1e4f;       // sizes are kept to 0.1 mm: finer changes cannot be seen
constexpr int MANY_MESHES = 512;       // more distinct shapes than this suggests sizes animated per frame
} // namespace

size_t GlMeshCache::KeyHash::operator()(const Key& k) const {
    size_t h = static_cast<size_t>(k.shape);
    for (int v : {k.height, k.radius, k.sides}) h = h * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(v));
    return h;
}

GlMeshCache::~GlMeshCache() { Clear(); }

void GlMeshCache::Clear() {
    for (auto& [key, mesh] : meshes_) {
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    meshes_.clear();
}

const GlMesh& GlMeshCache::Get(const PrimitiveMesh& requested) {
    PrimitiveMesh mesh = requested.Normalized();
    const Key key{static_cast<int>(mesh.shape), static_cast<int>(std::lround(mesh.height * KEY_STEP)),
                  static_cast<int>(std::lround(mesh.radius * KEY_STEP)), mesh.sides};
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;

    // build with the rounded sizes so the key describes the buffers exactly
    mesh.height = static_cast<float>(key.height) / KEY_STEP;
    mesh.radius = static_cast<float>(key.radius) / KEY_STEP;
    const MeshData data = mesh.Build();
    GlMesh gl;
    gl.indexCount = static_cast<int>(data.indices.size());
    glGenVertexArrays(1, &gl.vertexArray);
    glGenBuffers(1, &gl.vertexBuffer);
    glGenBuffers(1, &gl.indexBuffer);
    glBindVertexArray(gl.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glBindVertexArray(0);
    if (static_cast<int>(meshes_.size()) == MANY_MESHES) {
        Log::Warning("RENDER: " + std::to_string(MANY_MESHES) +
                     " distinct primitive sizes uploaded; scale a unit mesh instead of changing capsule sizes every frame");
    }
    return meshes_.emplace(key, gl).first->second;
}

} // namespace platform
