#include "platform/store/StoreSystem.h"

#include "platform/engine/Application.h"
#include "platform/store/Store.h"

namespace platform {

StoreSystem::StoreSystem() {
    // Pausing may be the last thing a phone lets the game do; quitting certainly is.
    pauseListener_ = Application::AddPauseListener([](bool paused) {
        if (paused) Store::Save();
    });
    quitListener_ = Application::AddQuitListener([] { Store::Save(); });
}

StoreSystem::~StoreSystem() {
    Application::RemoveListener(pauseListener_);
    Application::RemoveListener(quitListener_);
}

void StoreSystem::Frame(float) { Store::Update(); }

} // namespace platform
