#pragma once
// StoreSystem: keeps the store's promise inside a running world: unsaved writes reach the
// database within a second (checked every frame) and always when the application pauses or
// quits. Add it with World::GetSystem<StoreSystem>().

#include "platform/engine/World.h"

namespace platform {

class StoreSystem final : public WorldSystem {
public:
    StoreSystem();
    ~StoreSystem() override;
    /// Flushes writes older than a second.
    void Frame(float dt) override;

private:
    int pauseListener_ = 0;
    int quitListener_ = 0;
};

} // namespace platform
