/*
 * Holds the player's record in memory and writes it to the store as one JSON text. Setters change
 * the record and raise needSave, and Update saves at most once per frame, however many fields
 * changed. Pausing and quitting save directly, without waiting for Update.
 */
#include "core/Profile.h"

#include "core/EventManager.h"
#include "platform/store/Store.h"

#include <filesystem>

void Profile::SetRateShowed(bool value) {
    data.rateShowed = value;
    needSave = true;
}
void Profile::SetPlayerName(std::string value) {
    data.playerName = std::move(value);
    needSave = true;
}
void Profile::SetVIP(bool value) {
    data.vip = value;
    needSave = true;
}
void Profile::SetCoins(int32_t value) {
    data.coins = value;
    needSave = true;
    // Posted after the new value is stored, so a listener that reads the profile sees it; the save
    // itself comes later, in Update.
    if (EventManager* bus = EventManager::Instance()) bus->PostNotification(GameEvent::OnCoinChange, this);
}
void Profile::SetGem(int32_t value) {
    data.gem = value;
    needSave = true;
    if (EventManager* bus = EventManager::Instance()) bus->PostNotification(GameEvent::OnGemChange, this);
}
void Profile::SetLevel(int32_t value) {
    data.level = value;
    needSave = true;
}
void Profile::SetKeyAmount(int32_t value) {
    data.keyAmount = value;
    needSave = true;
}

void Profile::SaveData() {
    try {
        platform::Store::SetString(SAVE_NAME, platform::JsonUtility::ToJson(data));
    } catch (...) {
        // A failing save is swallowed; the next change tries again.
    }
}

void Profile::LoadData() {
    if (platform::Store::HasKey(SAVE_NAME)) {
        // A record that does not parse leaves the defaults; it is overwritten at the next save.
        data = platform::JsonUtility::FromJson<UserData>(platform::Store::GetString(SAVE_NAME)).value_or(UserData{});
    } else {
        data = UserData{};
        platform::Log::Warning("Init game data!");
    }
    // Set whether a record was found or defaults were used.
    Initialized = true;
}

void Profile::Init() {
    LoadData();
    Initialized = true;
}

void Profile::ClearUserData() {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(platform::Application::PersistentDataPath()) / SAVE_NAME, ec);
    platform::Store::DeleteAll();
}

void Profile::Awake() { LoadData(); }

void Profile::Update() {
    if (!needSave) return;
    SaveData();
    needSave = false;
}

void Profile::OnApplicationPause(bool paused) {
    // Saves whatever needSave says, so a change made since the last Update is written before the
    // application is suspended.
    if (paused) SaveData();
}

void Profile::OnApplicationQuit() {
    // Cleared at quit rather than on loading, so the loaded value stays readable during the
    // session; it must precede SaveData to reach the store.
    data.firstOpen = false;
    SaveData();
    Singleton::OnApplicationQuit();
}
