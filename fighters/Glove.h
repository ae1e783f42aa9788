#pragma once
// Glove: a glove's renderer, painted blue on the player's fighter and red on bots.

#include "platform/engine/Engine.h"
#include "platform/render/Material.h"

namespace platform {
class MeshRenderer;
}

class Glove : public platform::Component {
    PLATFORM_COMPONENT(Glove)

    enum class Color { Red = 0, Blue = 1 };

    platform::Handle<platform::MeshRenderer> render; ///< the glove's renderer (this object's when empty)
    platform::Material red;  ///< the bots' glove material
    platform::Material blue; ///< the player's glove material

    void SetColor(Color color);
};
