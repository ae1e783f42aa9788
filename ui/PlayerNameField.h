#pragma once
// PlayerNameField: the home screen's name box. It shows the profile's player name and stores
// every edit back into the profile (the name tag over the player's fighter shows it).

#include "platform/ui/Ui.h"

#include <string>

class PlayerNameField : public platform::Component {
    PLATFORM_COMPONENT(PlayerNameField)

    /// The text box (looked up on this object when unset).
    platform::Handle<platform::InputField> inputField;

    /// Stores an edited name in the profile; nothing without a text box.
    void UpdatePlayerName(const std::string& value);

    void OnEnable() override;
    void OnDisable() override;

private:
    platform::InputField* Field();
    int editListener_ = 0;
};
