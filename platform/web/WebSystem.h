#pragma once
// WebSystem: the world's web client, polled at the start of every frame so that the callbacks
// and the routines waiting on requests see the answers in the same frame.

#include "platform/engine/World.h"
#include "platform/web/WebClient.h"

namespace platform {

class WebSystem final : public WorldSystem {
public:
    /// The client that requests sent through this world run on.
    WebClient& Client() { return client_; }
    /// Polls the client (never waits on the network).
    void BeginFrame(float dt) override;

    /// The web client of the current world, made on first use; null when there is no world.
    static WebClient* CurrentClient();

private:
    WebClient client_;
};

} // namespace platform
