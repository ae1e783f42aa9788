#include "match/PlayerSpawner.h"

#include "core/EventManager.h"
#include "items/OutfitItem.h"
#include "platform/store/Store.h"

using namespace platform;

std::string PlayerSpawner::Skin() const {
    OutfitItem* outfits = OutfitItem::Instance();
    // the player always fights in the equipped outfit
    if (type == PlayerType::Player) return outfits ? outfits->Current() : std::string();
    // a bot wears its designated outfit until a match with it has started, then any outfit
    // but the player's
    if (Store::GetInt(PlayCountKey(skin), 0) <= 0) return skin;
    return outfits ? outfits->RandomItem(outfits->Current()) : skin;
}

void PlayerSpawner::OnEnable() {
    if (EventManager* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnLevelStart, EventManager::OnEvent(this, &PlayerSpawner::OnLevelStart));
}

void PlayerSpawner::OnDisable() {
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveEvent(GameEvent::OnLevelStart, EventManager::OnEvent(this, &PlayerSpawner::OnLevelStart));
}

void PlayerSpawner::OnLevelStart(GameEvent, Component*, const std::any&) {
    const std::string key = PlayCountKey(skin);
    Store::SetInt(key, Store::GetInt(key, 0) + 1);
}
