/*
 * Keeps one list of listeners per event code and calls them synchronously, on the poster's stack.
 * PostNotification passes over entries whose owner is gone but leaves them in place;
 * RemoveRedundancies clears them out after a scene load, through the hook that Awake registers and
 * OnDestroy takes back.
 */
#include "core/EventManager.h"

#include <exception>

const char* GameEventName(GameEvent code) {
    switch (code) {
    case GameEvent::OnCoinChange: return "OnCoinChange";
    case GameEvent::OnGemChange: return "OnGemChange";
    case GameEvent::OnLevelChange: return "OnLevelChange";
    case GameEvent::OnLevelWarmup: return "OnLevelWarmup";
    case GameEvent::OnLevelStart: return "OnLevelStart";
    case GameEvent::OnLevelEnd: return "OnLevelEnd";
    case GameEvent::OnPreviewCoin: return "OnPreviewCoin";
    case GameEvent::OnInteractiveSkin: return "OnInteractiveSkin";
    case GameEvent::OnTriggerAchievement: return "OnTriggerAchievement";
    case GameEvent::OnMissionNotice: return "OnMissionNotice";
    }
    // Reached only by a value outside the enum, such as an integer cast to GameEvent.
    return "Unknown";
}

void EventManager::Awake() {
    sceneLoadedId_ = platform::SceneManager::AddSceneLoaded([this](platform::Scene&, platform::LoadSceneMode) {
        RemoveRedundancies();
    });
}

void EventManager::OnDestroy() {
    // The hook captures this, so it must be gone before the object is.
    platform::SceneManager::RemoveSceneLoaded(sceneLoadedId_);
    Singleton::OnDestroy();
}

void EventManager::AddListener(GameEvent Event_Type, OnEvent Listener) {
    Listeners[Event_Type].push_back(std::move(Listener));
}

void EventManager::PostNotification(GameEvent Event_Type, platform::Component* Sender, const std::any& Param) {
    auto it = Listeners.find(Event_Type);
    if (it == Listeners.end()) return;
    // Read the length again before every step: listeners may add or remove listeners.
    for (size_t i = 0; i < it->second.size(); ++i) {
        OnEvent listener = it->second[i]; // a copy: the list may change while it runs
        if (!listener.Present()) continue;
        try {
            listener(Event_Type, Sender, Param);
        } catch (const std::exception& e) {
            platform::Log::Error(std::string("EventManager: a listener of ") + GameEventName(Event_Type) +
                                 " failed: " + e.what());
            return;
        }
        // The listener may have erased the event's whole entry, for example through
        // RemoveEvent(code), which leaves the old iterator dangling; a fresh lookup finds the list
        // or ends the walk.
        it = Listeners.find(Event_Type);
        if (it == Listeners.end()) return;
    }
}

void EventManager::RemoveEvent(GameEvent Event_Type, const OnEvent& onEvent) {
    auto it = Listeners.find(Event_Type);
    if (it == Listeners.end()) return;
    auto& list = it->second;
    for (auto l = list.begin(); l != list.end(); ++l)
        if (*l == onEvent) {
            list.erase(l);
            // Leaves at once because erase invalidates the loop's iterator; a listener added twice
            // therefore stays registered once.
            return;
        }
}

void EventManager::RemoveEvent(GameEvent Event_Type) { Listeners.erase(Event_Type); }

void EventManager::RemoveRedundancies() {
    std::map<GameEvent, std::vector<OnEvent>> compacted;
    for (auto& [code, list] : Listeners) {
        // Walks backwards so that an erase shifts only entries already checked: in [A, gone, gone,
        // B], index 2 goes first, then index 1, and B ends up at index 1.
        for (size_t i = list.size(); i-- > 0;)
            if (!list[i].Present()) list.erase(list.begin() + static_cast<long>(i));
        if (!list.empty()) compacted.emplace(code, std::move(list));
    }
    Listeners = std::move(compacted);
}
