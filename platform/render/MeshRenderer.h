#pragma once
// MeshRenderer: draws a primitive mesh with a material where its GameObject is, on the
// GameObject's layer. The RenderSystem finds every active, enabled one each frame.

#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/RenderScene.h"

namespace platform {

class MeshRenderer : public Component {
    PLATFORM_COMPONENT(MeshRenderer)

public:
    /// The primitive drawn (a unit box by default).
    const PrimitiveMesh& Mesh() const { return mesh_; }
    void SetMesh(const PrimitiveMesh& mesh) { mesh_ = mesh; }
    /// The surface settings.
    const Material& GetMaterial() const { return material_; }
    void SetMaterial(const Material& material) { material_ = material; }
    /// The material to change in place (a tint on hit, a fade-out).
    Material& EditMaterial() { return material_; }
    /// Whether the mesh throws a shadow (on by default; turn off for floors nothing lies under).
    bool CastShadows() const { return castShadows_; }
    void SetCastShadows(bool cast) { castShadows_ = cast; }
    /// Whether shadows fall on the mesh (on by default).
    bool ReceiveShadows() const { return receiveShadows_; }
    void SetReceiveShadows(bool receive) { receiveShadows_ = receive; }

    /// What the renderer draws for this component now: the mesh at the Transform's
    /// LocalToWorldMatrix on the GameObject's layer.
    MeshInstance ToMeshInstance() const;

private:
    PrimitiveMesh mesh_ = PrimitiveMesh::Box();
    Material material_;
    bool castShadows_ = true;
    bool receiveShadows_ = true;
};

} // namespace platform
