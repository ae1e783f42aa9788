#pragma once
// GameItem: the persistent catalogue of one kind of unlockable item (outfits, arenas), each item
// named by a string id. It joins the catalogue's definition asset (ItemDefine, the resource named
// after the concrete class) with its saved record (GameItemSave, a JSON string in the key-value
// store under "<Class>_SAVE_DATA") and answers which item is equipped, which are owned or new,
// what the unlock track works towards and where an item's template and preview are.
//
// A concrete catalogue derives from GameItem of itself (`class OutfitItem : public
// GameItem<OutfitItem>`), which gives it its own single instance as Singleton does. Every member
// except Instance, SaveKey, DefineAssetName and SaveData loads the asset and the record first when
// that has not happened yet; while the asset is missing the error is logged on every access and
// the members answer safely (empty ids, false, true for IsFull, null templates, no changes).
// Built on core/Singleton, core/EventManager, platform/store and the engine's resources.

#include "core/EventManager.h"
#include "core/Singleton.h"
#include "items/GameItemSave.h"
#include "items/ItemDefine.h"
#include "platform/engine/Engine.h"
#include "platform/store/JsonUtility.h"
#include "platform/store/Store.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

template <class T> class GameItem : public Singleton<T> {
public:
    /// The loaded record; empty until the asset has been found.
    std::optional<GameItemSave> data;
    /// The loaded definition asset; empty while it is missing.
    std::optional<ItemDefine> define;
    /// True once the asset and the record have been loaded.
    bool Initialized = false;

    /// Resource name of the definition asset: the concrete class's name ("OutfitItem").
    static std::string DefineAssetName() { return Singleton<T>::FullName(); }
    /// Store key of the record: DefineAssetName() + "_SAVE_DATA".
    static std::string SaveKey() { return DefineAssetName() + "_SAVE_DATA"; }

    /// The loaded definition asset; null when it is missing.
    const ItemDefine* Define() { return Ready() ? &*define : nullptr; }
    /// Entry 0 of the list; empty when the asset is missing or its list is empty.
    std::string DefaultItem() {
        return Ready() && !define->list.empty() ? define->list.front() : std::string();
    }

    /// Loads the definition asset, then the stored record; a missing or broken asset logs an error
    /// and leaves the catalogue unloaded, a stored string that is no record starts a first-start one.
    void Init();

    /// The equipped item, or DefaultItem() when none is set.
    std::string Current() {
        if (!Ready() || data->current.empty()) return DefaultItem();
        return data->current;
    }
    /// Equips an id without checking ownership, clears its new flag, posts OnInteractiveSkin and
    /// saves; nothing happens while the asset is missing.
    void SetCurrent(std::string value);
    /// Equips an owned id as SetCurrent does; an id that is not owned is refused with a warning
    /// and false is returned.
    bool Equip(std::string_view id);

    /// How many times the unlock track has been restarted, as a float; 0 while the asset is missing.
    float UnlockIndex() { return Ready() ? static_cast<float>(data->unlockIndex) : 0.f; }
    /// Fill of the unlock track, 0 to 1; 0 while the asset is missing.
    float UnlockProgress() { return Ready() ? data->unlockProgress : 0.f; }
    /// Stores the fill of the unlock track and saves.
    void SetUnlockProgress(float value);

    /// Adds an id to the owned items (equipped at once when `equip`, else flagged new), posts
    /// OnInteractiveSkin and saves. An id already owned is only equipped in memory when `equip`.
    void Unlock(std::string_view id, bool equip);
    /// True when the id is owned; false while the asset is missing.
    bool Owned(std::string_view id) { return Ready() && data->Owns(id); }
    /// True when some item is unlocked but not yet equipped.
    bool HasNew() { return Ready() && !data->newUnlocks.empty(); }
    /// True when the id is unlocked but not yet equipped.
    bool IsNew(std::string_view skinName) { return Ready() && data->IsNew(skinName); }
    /// True when every listed item is owned, the list is empty or the asset is missing.
    bool IsFull();

    /// The item the unlock track works towards: entry unlockIndex mod n when it is not owned,
    /// else the first unowned entry; empty when everything is owned or the asset is missing.
    std::string GetItemInProgress();
    /// Moves the unlock track on to the next item: unlockIndex + 1, progress 0, save.
    void CreateNewProgress();
    /// A uniformly chosen listed id other than `notInclude`, owned or not; empty when none is left.
    std::string RandomItem(std::string_view notInclude);

    /// The object template at TemplateFolder() + "/" + id; null (logged) when it is not built.
    platform::GameObject* GetTemplate(std::string_view itemName);
    /// The file of the preview picture at TemplateFolder() + "/Preview/" + id; nullopt when
    /// there is none or the asset is missing.
    std::optional<std::filesystem::path> GetPreview(std::string_view itemName);

    /// Forgets every owned id, with no event and no save (the next save stores it).
    void ClearOwned() {
        if (Ready()) data->owned.clear();
    }
    /// Writes the record under SaveKey(); nothing is written while no record is loaded, and a
    /// failing write is swallowed. The store is not told to flush.
    void SaveData();

protected:
    /// Runs Init when needed; true once the asset and the record are loaded.
    bool Ready() {
        if (!Initialized) Init();
        return Initialized && define && data;
    }
    /// The resource path of an item inside the template folder ("Outfits/outfit-bean").
    std::string ItemPath(std::string_view subfolder, std::string_view itemName) const {
        return define->templateFolder + "/" + std::string(subfolder) + std::string(itemName);
    }
    /// Announces a change of the equipped or owned items on the bus.
    static void PostChange() {
        if (EventManager* bus = EventManager::Instance())
            bus->PostNotification(GameEvent::OnInteractiveSkin, nullptr);
    }
};

template <class T> void GameItem<T>::Init() {
    // the definition asset comes first: without it nothing is loaded and the next access retries
    define = ItemDefine::Load(DefineAssetName());
    if (!define) {
        platform::Log::Error("Please create ItemDefine asset and name to " + DefineAssetName());
        return;
    }
    data.reset();
    try {
        const std::string key = SaveKey();
        if (platform::Store::HasKey(key)) {
            data = platform::JsonUtility::FromJson<GameItemSave>(platform::Store::GetString(key, ""));
            if (!data)
                platform::Log::Warning("ITEMS: the stored " + key +
                                       " is not a record; starting from a first-start record");
        }
        // a first start (or an unreadable record) owns the default item; this is not saved yet
        if (!data) {
            GameItemSave fresh;
            if (fresh.owned.empty() && !define->list.empty()) fresh.owned.push_back(define->list.front());
            data = std::move(fresh);
        }
    } catch (...) {
        // a failing store read leaves no record; an empty one is made below
    }
    if (!data) data = GameItemSave{};
    Initialized = true;
}

template <class T> void GameItem<T>::SetCurrent(std::string value) {
    if (!Ready()) return;
    GameItemSave::Remove(data->newUnlocks, value);
    data->current = std::move(value);
    PostChange();
    SaveData();
}

template <class T> bool GameItem<T>::Equip(std::string_view id) {
    if (!Ready()) return false;
    if (!data->Owns(id)) {
        platform::Log::Warning("ITEMS: " + DefineAssetName() + " cannot equip '" + std::string(id) +
                               "': not owned");
        return false;
    }
    SetCurrent(std::string(id));
    return true;
}

template <class T> void GameItem<T>::SetUnlockProgress(float value) {
    if (!Ready()) return;
    data->unlockProgress = value;
    SaveData();
}

template <class T> void GameItem<T>::Unlock(std::string_view id, bool equip) {
    if (!Ready()) return;
    if (data->Owns(id)) {
        // already owned: equipping changes memory only, the next save stores it
        if (equip) data->current = std::string(id);
        return;
    }
    data->owned.emplace_back(id);
    if (equip) {
        data->current = std::string(id);
        GameItemSave::Remove(data->newUnlocks, id);
    } else {
        data->newUnlocks.emplace_back(id);
    }
    PostChange();
    SaveData();
}

template <class T> bool GameItem<T>::IsFull() {
    if (!Ready()) return true;
    // every listed id must be owned: stale or repeated ids in `owned` do not count
    for (const std::string& id : define->list)
        if (!data->Owns(id)) return false;
    return true;
}

template <class T> std::string GameItem<T>::GetItemInProgress() {
    if (!Ready() || define->list.empty()) return {};
    const std::vector<std::string>& list = define->list;
    const int count = static_cast<int>(list.size());
    // a stored negative index still names an entry of the list
    const int candidate = ((data->unlockIndex % count) + count) % count;
    if (!data->Owns(list[candidate])) return list[candidate];
    for (const std::string& id : list)
        if (!data->Owns(id)) return id;
    return {};
}

template <class T> void GameItem<T>::CreateNewProgress() {
    if (!Ready()) return;
    data->unlockIndex += 1;
    data->unlockProgress = 0.f;
    SaveData();
}

template <class T> std::string GameItem<T>::RandomItem(std::string_view notInclude) {
    if (!Ready() || define->list.empty()) return {};
    std::vector<const std::string*> pool;
    for (const std::string& id : define->list)
        if (id != notInclude) pool.push_back(&id);
    if (pool.empty()) return {};
    return *pool[platform::Random::Range(0, static_cast<int>(pool.size()))];
}

template <class T> platform::GameObject* GameItem<T>::GetTemplate(std::string_view itemName) {
    if (!Ready()) return nullptr;
    const std::string path = ItemPath("", itemName);
    platform::GameObject* found = platform::Resources::LoadTemplate(path);
    if (!found) platform::Log::Warning("ITEMS: template " + path + " not found");
    return found;
}

template <class T> std::optional<std::filesystem::path> GameItem<T>::GetPreview(std::string_view itemName) {
    if (!Ready()) return std::nullopt;
    return platform::Resources::Locate(ItemPath("Preview/", itemName));
}

template <class T> void GameItem<T>::SaveData() {
    if (!data) return;
    try {
        // an empty text means writing failed (logged); it would read back as a broken record
        std::string json = platform::JsonUtility::ToJson(*data);
        if (!json.empty()) platform::Store::SetString(SaveKey(), json);
    } catch (...) {
        // a failing write is swallowed; the record in memory stays as it is
    }
}
