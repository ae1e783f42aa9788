#pragma once
// CharacterCard: one outfit's card on the home screen: the outfit's preview picture, a marker on
// the equipped outfit and a lock on outfits not owned. Tapping an owned card equips its outfit.

#include "platform/ui/Ui.h"

#include <functional>
#include <string>

class CharacterCard : public platform::Component {
    PLATFORM_COMPONENT(CharacterCard)

    /// Shows the outfit's preview picture (drawn white); without a picture it keeps its own colour.
    platform::Handle<platform::UiImage> icon;
    /// Marker shown on the equipped outfit's card.
    platform::Handle<platform::GameObject> selected;
    /// Lock shown on a card whose outfit is not owned.
    platform::Handle<platform::GameObject> locked;
    /// The card's own button (found on the card's object when unset).
    platform::Handle<platform::Button> button;
    /// Told with the outfit id after the card equipped its outfit.
    std::function<void(const std::string&)> OnClick;

    /// True while the lock marker is shown.
    bool IsLocked() const;
    /// The outfit id; empty before Init.
    const std::string& ID() const { return id_; }
    /// Stores the id and refreshes the markers.
    void SetID(std::string value);

    /// Binds the card to an outfit: picture, markers, and the button's state (decided here only:
    /// a locked card's button is not interactable until the card is set up again).
    void Init(const std::string& outfitId);
    /// Shows the selected marker exactly on the equipped outfit and the lock exactly on an
    /// outfit not owned.
    void Refresh();
    /// Equips the card's outfit and tells OnClick; nothing while locked.
    void OnClicked();

    void OnDestroy() override;

private:
    std::string id_;
    platform::Handle<platform::Button> boundButton_;
    int clickListener_ = 0;
};
