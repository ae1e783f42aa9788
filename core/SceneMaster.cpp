/*
 * Turns queued screen requests into scene manager calls and runs the timer of the loading overlay.
 * Update takes the oldest request, at most one per frame, and Carry maps its screen to a scene
 * name and a load or unload. The overlay is independent of the queue: ShowLoading sets its parts
 * and the remaining time, FixedUpdate counts that time down, and neither waits for a scene to
 * finish loading.
 */
#include "core/SceneMaster.h"

#include "core/EventManager.h"
#include "platform/tween/Tween.h"

using namespace platform;

const char* SceneName(SceneID id) {
    switch (id) {
    case SceneID::Main: return "Main";
    case SceneID::Gameplay: return "Gameplay";
    case SceneID::Home: return "Home";
    case SceneID::Result: return "Result";
    case SceneID::RewardSkin: return "RewardSkin";
    case SceneID::RewardArena: return "RewardArena";
    case SceneID::ChestRoom: return "ChestRoom";
    case SceneID::Settings: return "Settings";
    case SceneID::Shop: return "Shop";
    }
    return "Main";
}

// ---------------------------------------------------------------------------------------------
// SceneMaster

void SceneMaster::Awake() {
    // The overlay comes from its template; without it the loading calls do nothing.
    if (GameObject* tpl = Resources::LoadTemplate("LoadingPanel")) {
        GameObject* overlay = Instantiate(tpl);
        loadingPanel = overlay ? overlay->GetComponent<LoadingPanel>() : nullptr;
        if (!loadingPanel) Log::Error("SceneMaster: the LoadingPanel template has no LoadingPanel component");
    }
}

void SceneMaster::Update() {
    if (sceneActions.empty()) return;
    // The request is copied and removed before it is carried out, so the reference handed to Carry
    // stays valid if the queue changes meanwhile.
    cachedAction = sceneActions.front();
    sceneActions.pop_front();
    Carry(cachedAction);
}

void SceneMaster::Carry(const SceneAction& action) {
    const char* name = SceneName(action.sceneID);
    switch (action.type) {
    case SceneActionType::Open: SceneManager::LoadScene(name, LoadSceneMode::Additive); break;
    case SceneActionType::Close:
        for (int i = 0; i < SceneManager::SceneCount(); ++i)
            if (Scene* scene = SceneManager::GetSceneAt(i); scene && scene->Name() == name)
                SceneManager::UnloadSceneAsync(scene);
        break;
    case SceneActionType::Reload: SceneManager::LoadScene(name, LoadSceneMode::Single); break;
    }
}

void SceneMaster::FixedUpdate() {
    LoadingPanel* panel = loadingPanel.Get();
    if (!panel || !panel->GetGameObject()->ActiveSelf()) return;
    // With 0.5 seconds and a step of 0.2 the time runs 0.3, 0.1, -0.1, so the third step hides
    // both parts. The panel itself stays active, which leaves the banner strip alone.
    showLoadingTime -= Time::FixedDeltaTime();
    if (showLoadingTime < 0) {
        if (panel->loadingObject) panel->loadingObject->SetActive(false);
        if (panel->shieldObject) panel->shieldObject->SetActive(false);
    }
}

void SceneMaster::ShowLoading(float time, bool useShield) {
    LoadingPanel* panel = loadingPanel.Get();
    if (!panel) return;
    panel->GetGameObject()->SetActive(true);
    if (panel->loadingObject) panel->loadingObject->SetActive(!useShield);
    if (panel->shieldObject) panel->shieldObject->SetActive(useShield);
    if (CanvasGroup* group = panel->CanvasGroup.Get()) {
        // A tween still running on the group could overwrite the full alpha set next.
        Tween::Kill(group);
        group->SetAlpha(1.f);
    }
    // A second call replaces the time left and does not add to it.
    showLoadingTime = time;
}

void SceneMaster::HideLoading() {
    if (LoadingPanel* panel = loadingPanel.Get()) panel->GetGameObject()->SetActive(false);
}

void SceneMaster::ShowBannerShield() {
    if (LoadingPanel* panel = loadingPanel.Get()) panel->ShowBannerShield();
}
