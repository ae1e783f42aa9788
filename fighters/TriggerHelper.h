#pragma once
// TriggerHelper: passes its own collider's trigger notifications on to every component of a
// target object (a fighter's attack sensor hands its entries to the fighter this way).

#include "platform/engine/Engine.h"

class TriggerHelper : public platform::Component {
    PLATFORM_COMPONENT(TriggerHelper)

    /// The object that receives the notifications (none: they are dropped).
    platform::Handle<platform::GameObject> target;

    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};
