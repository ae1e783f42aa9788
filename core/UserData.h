#pragma once
// The player's stored record: balances, level, keys, name and a few flags. Stored as JSON with
// the fields in this order under these names.

#include "platform/store/JsonUtility.h"

#include <cstdint>
#include <string>

struct UserData {
    bool vip = false;
    bool firstOpen = true;
    bool rateShowed = false;
    int32_t coins = 0;
    int32_t gem = 0;
    int32_t level = 1;
    int32_t keyAmount = 0;
    std::string playerName = "Player";
};
PLATFORM_JSON_RECORD(UserData, vip, firstOpen, rateShowed, coins, gem, level, keyAmount, playerName)
