/*
 * Moves its object out of the loaded scene when it has no parent.
 */
#include "core/DontDestroy.h"

using namespace platform;

void DontDestroy::Start() {
    if (!GetGameObject()->Parent()) SceneManager::DontDestroyOnLoad(GetGameObject());
}
