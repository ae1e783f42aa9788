#pragma once
// The codes of the global event bus. Codes that nothing posts keep their values so that
// listeners registered for them stay valid.

#include <cstdint>

enum class GameEvent : int32_t {
    OnCoinChange = 0,
    OnGemChange = 1,
    OnLevelChange = 2,
    OnLevelWarmup = 3,
    OnLevelStart = 4,
    OnLevelEnd = 5,
    OnPreviewCoin = 6,
    OnInteractiveSkin = 7,
    OnTriggerAchievement = 8,
    OnMissionNotice = 9,
};

/// The code's name ("OnCoinChange"), for logs.
const char* GameEventName(GameEvent code);
