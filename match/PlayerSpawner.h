#pragma once
// PlayerSpawner: a marker in a level where a fighter spawns. The player's spawner yields the
// equipped outfit; a bot's yields its designated outfit until a match with that outfit has
// started, random outfits (never the player's) afterwards. Counts match starts per outfit.

#include "core/GameEvent.h"
#include "platform/engine/Engine.h"

#include <any>

#include <string>

class PlayerSpawner : public platform::Component {
    PLATFORM_COMPONENT(PlayerSpawner)

    enum class PlayerType { Player = 0, Enemy = 1 };

    /// Prefix of the per-outfit play counters in the store.
    static constexpr const char* PLAY_COUNT_PREFIX = "PLAY_COUNT_PREFIX_";

    PlayerType type = PlayerType::Enemy; ///< whose fighter spawns here
    std::string skin;                    ///< outfit a bot wears here while its play counter is 0

    PlayerType Type() const { return type; }
    /// The outfit id to spawn here.
    std::string Skin() const;

    /// The store key of an outfit's play counter ("PLAY_COUNT_PREFIX_" + outfit id).
    static std::string PlayCountKey(const std::string& outfitId) { return PLAY_COUNT_PREFIX + outfitId; }

    void OnEnable() override;
    void OnDisable() override;

private:
    // OnLevelStart: one more match start with this spawner's skin
    void OnLevelStart(GameEvent code, platform::Component* sender, const std::any& param);
};
