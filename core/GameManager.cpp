/*
 * Start-up is recorded as the id of the current run, so Initialized() turns false by itself once
 * the run id changes.
 */
#include "core/GameManager.h"

using namespace platform;


namespace {
int64_t g_initializedRun = -1;
}

bool GameManager::Initialized() { return g_initializedRun == Application::RunId(); }
void GameManager::Init() { g_initializedRun = Application::RunId(); }

void GameManager::Awake() {
    Application::SetTargetFrameRate(60);
    if (!GetGameObject()->Parent()) SceneManager::DontDestroyOnLoad(GetGameObject());
    Init();
}
