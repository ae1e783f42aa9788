/*
 * Ties a text box to the profile's player name while the component is enabled: OnEnable loads the
 * name and starts listening, OnDisable stops.
 */
#include "ui/PlayerNameField.h"

#include "core/Profile.h"

using namespace platform;

InputField* PlayerNameField::Field() {
    if (!inputField) inputField = GetComponent<InputField>();
    return inputField.Get();
}

void PlayerNameField::OnEnable() {
    InputField* field = Field();
    if (!field) return;
    // The text is set silently and before the listener is added, so loading the name does not
    // store it back.
    if (Profile* profile = Profile::Instance()) field->SetTextWithoutNotify(profile->PlayerName());
    Handle<PlayerNameField> self(this);
    editListener_ = field->OnValueChanged().AddListener([self](const std::string& value) {
        if (PlayerNameField* name = self.Get()) name->UpdatePlayerName(value);
    });
}

void PlayerNameField::OnDisable() {
    if (InputField* field = inputField.Get()) field->OnValueChanged().RemoveListener(editListener_);
}

void PlayerNameField::UpdatePlayerName(const std::string& value) {
    if (!Field()) return;
    if (Profile* profile = Profile::Instance()) profile->SetPlayerName(value);
}
