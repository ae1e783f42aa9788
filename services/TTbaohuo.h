#pragma once
// TTbaohuo: keeps its object alive across scene loads (the SDK root carries one).

#include "platform/engine/Engine.h"

class TTbaohuo : public platform::Component {
    PLATFORM_COMPONENT(TTbaohuo)

    /// Marks the object to survive scene loads.
    void Awake() override;
};
