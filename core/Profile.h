#pragma once
// Profile: the player's persistent record as a service. Every write marks the record dirty and
// it is written back on the profile's next frame; coin and gem changes are announced on the bus.
// The record is written at once when the application pauses, and with firstOpen false at quit.

#include "core/Singleton.h"
#include "core/UserData.h"

#include <string>

class Profile : public Singleton<Profile> {
    PLATFORM_COMPONENT(Profile)

    /// Store key of the record (a string entry).
    static constexpr const char* SAVE_NAME = "user.dat";

    UserData data;
    bool Initialized = false;
    bool needSave = false;

    bool FirstOpen() const { return data.firstOpen; }
    bool RateShowed() const { return data.rateShowed; }
    void SetRateShowed(bool value);
    const std::string& PlayerName() const { return data.playerName; }
    void SetPlayerName(std::string value);
    bool VIP() const { return data.vip; }
    void SetVIP(bool value);
    /// Coin balance; every write posts OnCoinChange (no clamping, no comparison).
    int32_t Coins() const { return data.coins; }
    void SetCoins(int32_t value);
    /// Gem balance; every write posts OnGemChange.
    int32_t Gem() const { return data.gem; }
    void SetGem(int32_t value);
    int32_t Level() const { return data.level; }
    void SetLevel(int32_t value);
    int32_t KeyAmount() const { return data.keyAmount; }
    void SetKeyAmount(int32_t value);

    /// Marks the record dirty without changing it.
    void RequestSave() { needSave = true; }
    /// Writes the record to the store now; failures are swallowed.
    void SaveData();
    /// Reads the record from the store (defaults when missing or unreadable).
    void LoadData();
    /// Reloads the record from the store, discarding unsaved changes.
    void Init();
    /// Full reset: deletes "user.dat" in the data folder and every entry of the store.
    static void ClearUserData();

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};
