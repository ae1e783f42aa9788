#pragma once
// PlayerName: a fighter's name tag: the player's name in the player's colour, or a random bot
// name; fades out shortly after the match starts.

#include "core/GameEvent.h"
#include "platform/engine/Engine.h"

#include <any>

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

    /// Seconds after the match start before the tag fades, and the fade's length.
    static constexpr float FADE_DELAY_SECONDS = 2.f;
    static constexpr float FADE_SECONDS = 0.6f;

private:
    // OnLevelStart: fade the text out
    void OnLevelStart(GameEvent code, platform::Component* sender, const std::any& param);

    platform::Handle<platform::Text> text_;
};
