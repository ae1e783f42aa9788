#pragma once
// SDKRoot: the engine object of the SDK layer. The first one made starts SdkManager and lends
// itself to the SDK as the host of its routines (web requests). Later ones change nothing.

#include "platform/engine/Engine.h"

class SDKRoot : public platform::Component {
    PLATFORM_COMPONENT(SDKRoot)

    /// The first SDKRoot made in this run, or null (also once it was destroyed).
    static SDKRoot* Instance();
    /// Makes the SDK root when none is alive: a copy of the template (which carries an SDKRoot),
    /// or, when the template is null or carries none, a new object "SDKRoot"; the object
    /// survives scene loads. Returns the live instance (null only without a world).
    static SDKRoot* EnsureRoot(const platform::GameObject* sdkRootTemplate = nullptr);

    /// Becomes the instance when none is set, starts the manager and becomes its routine host.
    void Awake() override;
};
