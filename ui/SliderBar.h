#pragma once
// SliderBar: the sidebar bar of the home screen. A small control opens a panel that invites the
// player to visit the host's sidebar, offers a one-time gift after a launch from the sidebar, and
// shows the gift as taken afterwards (the rules live in services/SidebarReward). Showing the bar
// also makes sure the SDK root exists, which starts the platform SDK layer.

#include "platform/ui/Ui.h"

#include <string>

class SliderBar : public platform::Component {
    PLATFORM_COMPONENT(SliderBar)

    /// The pop-up panel.
    platform::Handle<platform::GameObject> panelSideBar;
    /// Caption of the action button; its text also selects what the button does.
    platform::Handle<platform::Text> labelButton;
    /// The game's name on the panel.
    platform::Handle<platform::Text> labelGameName2;
    /// The game's name on the bar.
    platform::Handle<platform::Text> labelGameName;
    /// The game's icon.
    platform::Handle<platform::UiImage> gameIcon;
    /// Sprite of the icon to show.
    std::string IconSprite;
    /// The game name to show.
    std::string GameName = "游戏名称";
    /// Template of the SDK root object (null makes a plain SDK root).
    const platform::GameObject* sdkRootTemplate = nullptr;
    /// The bar's button (opens the panel).
    platform::Handle<platform::Button> sliderButton;
    /// The panel's close button.
    platform::Handle<platform::Button> closeButton;
    /// The panel's action button.
    platform::Handle<platform::Button> actionButton;

    void OnEnable() override;
    void OnDisable() override;

    /// Shows the panel with a fresh caption.
    void OnSliderButtonClick();
    /// Hides the panel.
    void OnCloseButtonClick();
    /// Sets the caption from the stored sidebar flags.
    void UpdateButtonState();
    /// Visits the sidebar or takes the gift, as the caption says; any other caption does nothing.
    void OnActionButtonClick();

private:
    int sliderListener_ = 0, closeListener_ = 0, actionListener_ = 0;
};
