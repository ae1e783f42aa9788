/*
 * Turns the stored light settings into the renderer's form.
 */
#include "platform/render/Light.h"

#include "platform/engine/GameObject.h"

namespace platform {

DirectionalLight Light::ToDirectionalLight() const {
    DirectionalLight light = settings_;
    light.enabled = true;
    // Without an owning object, the stored direction stays.
    if (const GameObject* object = GetGameObject()) light.direction = object->GetTransform()->Forward();
    return light;
}

} // namespace platform
