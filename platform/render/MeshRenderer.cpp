/*
 * Gathers the component's drawing settings and its object's current placement into a new
 * MeshInstance on each call.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/engine/GameObject.h"

namespace platform {

MeshInstance MeshRenderer::ToMeshInstance() const {
    MeshInstance instance;
    instance.mesh = mesh_;
    instance.material = material_;
    instance.castShadows = castShadows_;
    instance.receiveShadows = receiveShadows_;
    // Without a GameObject, the matrix and layer stay as MeshInstance initialises them.
    if (const GameObject* object = GetGameObject()) {
        instance.localToWorld = object->GetTransform()->LocalToWorldMatrix();
        instance.layer = object->Layer();
    }
    return instance;
}

} // namespace platform
