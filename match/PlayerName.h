#pragma once
// PlayerName: a fighter's name tag: the player's name in the player's colour, or a random bot
// name; fades out shortly after the match starts.

#include "platform/engine/Engine.h"

namespace platform {
class Text;
}
class CharacterBase;

class PlayerName : public platform::Component {
    PLATFORM_COMPONENT(PlayerName)

    bool staticName = false;                 ///< keep the template's text
    platform::Handle<CharacterBase> character; ///< the fighter the tag belongs to
    platform::Color playerColor = platform::Color::Hex(0x3f8cff);
    platform::Color enemyColor = platform::Color::Hex(0xff5a5a);

    /// The text on the tag's own object (found at start), or null.
    platform::Text* GetText() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Handle<platform::Text> text_;
    int listener_ = 0;
};
