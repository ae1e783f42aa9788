#pragma once
// Scene: the base of full-screen screens (shop, reward screens). It adds nothing of its own;
// derived screens add PLATFORM_COMPONENT and their behaviour.

#include "platform/engine/Component.h"

class Scene : public platform::Component {
public:
    void Start() override {}
    void Update() override {}
};
