#pragma once
// SceneMaster: every change of screens goes through here. Open (additive load), close (unload)
// and reload (single load) requests are queued and carried out one per frame, so a screen can
// queue the opening of the next screen and its own closing in one go. It also owns the loading
// overlay, shown for a given time while a screen opens or an advert runs.

#include "core/LoadingPanel.h"
#include "core/SceneID.h"
#include "core/Singleton.h"

#include <deque>

class SceneMaster : public Singleton<SceneMaster> {
    PLATFORM_COMPONENT(SceneMaster)

    enum class SceneActionType : int32_t { Open = 0, Close = 1, Reload = 2 };
    struct SceneAction {
        SceneActionType type = SceneActionType::Open;
        SceneID sceneID = SceneID::Main;
    };

    platform::Handle<LoadingPanel> loadingPanel;
    /// Remaining display time of the loading indicator or shield, in seconds.
    float showLoadingTime = 0;
    std::deque<SceneAction> sceneActions;
    /// The request carried out last.
    SceneAction cachedAction;

    /// Queues loading a screen over the current ones.
    void OpenScene(SceneID scene) { sceneActions.push_back({SceneActionType::Open, scene}); }
    /// Queues unloading every loaded copy of a screen (nothing when it is not loaded).
    void CloseScene(SceneID scene) { sceneActions.push_back({SceneActionType::Close, scene}); }
    /// Queues loading a screen as the only one (objects kept across loads stay).
    void ReloadScene(SceneID scene) { sceneActions.push_back({SceneActionType::Reload, scene}); }

    /// Shows the overlay with the shield (useShield) or the loading indicator for time seconds.
    void ShowLoading(float time, bool useShield);
    /// Hides the overlay with its indicator, shield and banner strip.
    void HideLoading();
    /// Sizes and shows the banner strip.
    void ShowBannerShield();

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void Carry(const SceneAction& action);
};
