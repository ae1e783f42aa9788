#pragma once
// DontDestroy: keeps its object alive across scene loads from its first frame on.

#include "core/Singleton.h"

class DontDestroy : public Singleton<DontDestroy> {
    PLATFORM_COMPONENT(DontDestroy)
    void Start() override;
};
