#pragma once
// RewardSkin: the outfit reward screen, opened over the result screen when the outfit unlock bar
// is full. Showing it captures the outfit the track has reached, puts its model under skinWraper
// and starts the track again; claiming asks for a rewarded video and, once it has played, unlocks
// and equips the outfit and suggests it, so the result screen continues to the home screen.
// Skipping leaves the outfit unowned. It closes only itself.

#include "core/Scene.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <string>

class RewardSkin : public Scene {
    PLATFORM_COMPONENT(RewardSkin)

    /// Makes the model of an outfit under a parent; null when it cannot.
    using ModelMaker = std::function<platform::GameObject*(const std::string& outfitId, platform::Transform* parent)>;

    /// Parent under which the offered outfit's model is placed.
    platform::Handle<platform::GameObject> skinWraper;
    /// Shows the outfit's name.
    platform::Handle<platform::Text> nameLabel;
    /// The outfit offered; empty before the screen is shown.
    std::string skinInProgress;
    /// Makes the offered outfit's model; without one the screen shows no model.
    ModelMaker makeModel;
    /// The claim control (bound to OnClaimClick).
    platform::Handle<platform::Button> claimButton;
    /// The skip control (bound to OnSkipClick).
    platform::Handle<platform::Button> skipButton;

    void OnEnable() override;
    void OnDisable() override;

    /// Asks for a rewarded video; after it played, unlocks, equips and suggests the outfit and
    /// closes. A failed video changes nothing. Ignored while a video is pending or once closed.
    void OnClaimClick();
    /// Closes without unlocking.
    void OnSkipClick();
    /// Closes this screen; only the first call counts.
    void Close();
    /// True once Close ran.
    bool Closed() const { return closed_; }
    /// True while a rewarded video asked for by this screen has not answered.
    bool VideoPending() const { return videoPending_; }

private:
    void Grant();
    bool shown_ = false;
    bool closed_ = false;
    bool videoPending_ = false;
    bool granted_ = false;
    int claimListener_ = 0, skipListener_ = 0;
};
