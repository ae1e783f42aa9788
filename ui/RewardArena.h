#pragma once
// RewardArena: the arena reward screen, opened over the result screen when the arena unlock bar
// is full. Showing it captures the arena the track has reached, makes it the arena of the next
// match and starts the track again; claiming unlocks it for free, skipping leaves it unowned.
// It closes only itself.

#include "core/Scene.h"
#include "platform/ui/Ui.h"

#include <string>
#include <vector>

class RewardArena : public Scene {
    PLATFORM_COMPONENT(RewardArena)

    /// Shows the arena's preview picture; it is see-through when the arena has none.
    platform::Handle<platform::UiImage> preview;
    /// Drawing of the arena under the picture, in the arena's palette: the background.
    platform::Handle<platform::UiImage> skyArt;
    /// Drawing of the arena: the rim around the floor (its corners follow the floor's shape).
    platform::Handle<platform::UiImage> rimArt;
    /// Drawing of the arena: the floor.
    platform::Handle<platform::UiImage> floorArt;
    /// Drawing of the arena: one dot per obstacle, laid out over the floor (extra dots hide).
    std::vector<platform::Handle<platform::UiImage>> obstacleArt;
    /// Shows the arena's name.
    platform::Handle<platform::Text> nameLabel;
    /// The arena offered; empty before the screen is shown.
    std::string arenaInProgress;
    /// The claim control (bound to OnClaimClick).
    platform::Handle<platform::Button> claimButton;
    /// The skip control (bound to OnSkipClick).
    platform::Handle<platform::Button> skipButton;

    void OnEnable() override;
    void OnDisable() override;

    /// Unlocks the offered arena (not equipped), then closes; once per screen.
    void OnClaimClick();
    /// Closes without unlocking.
    void OnSkipClick();
    /// Closes this screen; only the first call counts.
    void Close();
    /// True once Close ran.
    bool Closed() const { return closed_; }

private:
    void DrawArena(const std::string& arenaId);
    bool shown_ = false;
    bool closed_ = false;
    int claimListener_ = 0, skipListener_ = 0;
};
