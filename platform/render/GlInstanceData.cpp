/*
 * Packs an instance's matrices and material into the flat float record the GPU reads, and
 * describes that record to GL as vertex attributes. FillInstanceData writes the fields of
 * GlInstanceData, while PointInstances finds them through the offsets in ATTRIBUTES. The struct,
 * the table and the shader inputs must therefore change together.
 */
#include "platform/render/GlInstanceData.h"

#include <epoxy/gl.h>

#include "platform/render/RenderScene.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstring>

namespace platform {
namespace {

// Attributes 0 and 1 are the mesh's own position and normal.
constexpr GLuint FIRST_ATTRIBUTE = 2;
// each attribute: how many floats, from which float of the record
constexpr struct {
    // A matrix takes one attribute per column; offsets add up the sizes before, as emissive at 16
    // + 9 + 4 + 4 = 33.
    int size, offset;
} ATTRIBUTES[] = {{4, 0}, {4, 4}, {4, 8}, {4, 12}, {3, 16}, {3, 19}, {3, 22}, {4, 25}, {4, 29}, {4, 33}, {4, 37}};

} // namespace

void FillInstanceData(GlInstanceData& out, const MeshInstance& instance) {
    const Material& m = instance.material;
    std::memcpy(out.model, glm::value_ptr(instance.localToWorld), sizeof out.model);
    // normals need the inverse transpose so non-uniform scale (a squashed capsule) keeps them square
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(instance.localToWorld)));
    std::memcpy(out.normalMatrix, glm::value_ptr(normalMatrix), sizeof out.normalMatrix);
    // Without a shade colour the base colour is sent and the flag beside it is 0.
    const Color shade = m.shadeColor.value_or(m.color);
    const float color[4] = {m.color.r, m.color.g, m.color.b, m.Opacity()};
    const float shadeValues[4] = {shade.r, shade.g, shade.b, m.shadeColor ? 1.f : 0.f};
    const float emissive[4] = {m.emissive.r, m.emissive.g, m.emissive.b, m.unlit ? 1.f : 0.f};
    const float params[4] = {Mathf::Clamp01(m.toon), std::max(m.rim, 0.f), instance.receiveShadows ? 1.f : 0.f, 0.f};
    std::memcpy(out.color, color, sizeof color);
    std::memcpy(out.shade, shadeValues, sizeof shadeValues);
    std::memcpy(out.emissive, emissive, sizeof emissive);
    std::memcpy(out.params, params, sizeof params);
}

void EnableInstanceAttributes() {
    for (GLuint i = 0; i < std::size(ATTRIBUTES); ++i) {
        glEnableVertexAttribArray(FIRST_ATTRIBUTE + i);
        glVertexAttribDivisor(FIRST_ATTRIBUTE + i, 1);
    }
}

void PointInstances(size_t firstInstance) {
    // A record is 41 floats or 164 bytes, so instance 3 starts at byte 492.
    const size_t base = firstInstance * sizeof(GlInstanceData);
    for (GLuint i = 0; i < std::size(ATTRIBUTES); ++i) {
        glVertexAttribPointer(FIRST_ATTRIBUTE + i, ATTRIBUTES[i].size, GL_FLOAT, GL_FALSE, sizeof(GlInstanceData),
                              reinterpret_cast<const void*>(base + ATTRIBUTES[i].offset * sizeof(float)));
    }
}

} // namespace platform
