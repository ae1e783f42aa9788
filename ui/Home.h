#pragma once
// Home: the home screen, the outfit chooser and the door to the next match. It sets up one card
// per outfit in catalogue order, makes a 3D model of each card's outfit under previewWrapper and
// shows only the equipped one; tapping an owned card equips its outfit and swaps the model. The
// start control reloads the gameplay scene.

#include "platform/ui/Ui.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CharacterCard;

class Home : public platform::Component {
    PLATFORM_COMPONENT(Home)

    /// Makes the model of an outfit under a parent; null when it cannot.
    using ModelMaker = std::function<platform::GameObject*(const std::string& outfitId, platform::Transform* parent)>;

    /// Parent of the outfit models.
    platform::Handle<platform::Transform> previewWrapper;
    /// The cards found under the screen when it was built.
    std::vector<platform::Handle<CharacterCard>> characterCards;
    /// The model made for each card's outfit.
    std::map<std::string, platform::Handle<platform::GameObject>> previews;
    /// Makes the outfit models; without one the cards get no models.
    ModelMaker makeModel;
    /// The start control.
    platform::Handle<platform::Button> startButton;
    /// The control that opens the settings screen.
    platform::Handle<platform::Button> settingsButton;

    /// Builds the screen: start-up when it has not run, the cards and the models.
    void Start() override;
    void OnDestroy() override;

    /// A card equipped its outfit: refreshes the cards and the models.
    void OnItemClicked(const std::string& id);
    /// Refreshes every card and shows exactly the equipped outfit's model.
    void Refresh();
    /// Reloads the gameplay scene, then closes the home screen; once per screen.
    void OnStartClicked();
    /// Opens the settings screen.
    void OnSettingsClicked();

private:
    void CollectCards();
    bool starting_ = false;
    int startListener_ = 0, settingsListener_ = 0;
};
