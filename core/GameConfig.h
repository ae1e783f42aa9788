#pragma once
// GameConfig: two gameplay switches as a service.

#include "core/Singleton.h"

class GameConfig : public Singleton<GameConfig> {
    PLATFORM_COMPONENT(GameConfig)
    /// Switch for in-game adverts.
    bool IngameAd = false;
    /// Switch for a free revive in the first match.
    bool FreeReviveInFirst = true;
};
