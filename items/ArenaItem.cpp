#include "items/ArenaItem.h"

std::string ArenaItem::Read(ArenaSaveKey key) {
    return platform::Store::GetString(ArenaSaveKeyName(key), "");
}

std::string ArenaItem::LastArena() {
    return Read(ArenaSaveKey::LastArenaKey);
}

std::string ArenaItem::NewestItem() {
    return Read(ArenaSaveKey::NewestArenaKey);
}

void ArenaItem::SetNewestItem(std::string_view value) {
    platform::Store::SetString(ArenaSaveKeyName(ArenaSaveKey::NewestArenaKey), value);
}

std::string ArenaItem::RandomOwnedItem(std::string_view notInclude) {
    // a newly offered arena is played next, won or skipped
    std::string newest = NewestItem();
    if (!newest.empty()) return newest;
    if (!Ready() || define->list.empty()) return DefaultItem();

    // owned arenas other than the last one; an owned id no longer listed has no level to load
    std::vector<const std::string*> pool;
    for (const std::string& id : data->owned) {
        if (id == notInclude || !GameItemSave::Contains(define->list, id)) continue;
        bool repeated = false;
        for (const std::string* taken : pool)
            repeated = repeated || *taken == id;
        if (!repeated) pool.push_back(&id);
    }
    if (pool.empty()) return DefaultItem();
    return *pool[platform::Random::Range(0, static_cast<int>(pool.size()))];
}

void ArenaItem::Play(std::string_view arenaName) {
    platform::Store::SetString(ArenaSaveKeyName(ArenaSaveKey::LastArenaKey), arenaName);
    SetNewestItem("");
}

std::string ArenaItem::ChooseArena() {
    if (!LastArena().empty()) return RandomOwnedItem(LastArena());
    // stored at once: a restart before the first arena is won must not hand entry 0 back for free
    ClearOwned();
    SaveData();
    return TUTORIAL_LEVEL;
}
