/*
 * Checks how one-per-run components are looked up and how game events reach their listeners. The
 * singleton tests follow an instance through first lookup, scene load, quitting and destruction.
 * The event tests build Counter components through Make, register them with the EventManager and
 * post events; the shared calls vector then shows who ran and in which order.
 */
#include "core/EventManager.h"
#include "core/GameConfig.h"
#include "tests/support/WorldTest.h"

using namespace platform;

namespace {

// Listener stub with two handlers of the same signature, so that removal can be tried with the
// right owner but the wrong handler.
class Counter : public Component {
    PLATFORM_COMPONENT(Counter)
    std::vector<std::string>* journal = nullptr;
    std::string name;
    void Handle(GameEvent, Component*, const std::any&) { journal->push_back(name); }
    void Other(GameEvent, Component*, const std::any&) { journal->push_back(name + "-other"); }
};

class Placed : public Singleton<Placed> {
    PLATFORM_COMPONENT(Placed)
};

using Singletons = WorldTest;

TEST_F(Singletons, FirstLookupCreatesOneNamedObjectThatSurvivesLoads) {
    GameConfig* config = GameConfig::Instance();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetGameObject()->Name(), "GameConfig (Singleton)");
    EXPECT_EQ(GameConfig::Instance(), config);
    EXPECT_EQ(FindObjectsOfType<GameConfig>().size(), 1u);
    EXPECT_TRUE(config->FreeReviveInFirst);
    EXPECT_FALSE(config->IngameAd);
    SceneManager::RegisterScene("Empty", [](Scene&) {});
    SceneManager::LoadScene("Empty");
    Step();
    EXPECT_EQ(GameConfig::Instance(), config);
}

TEST_F(Singletons, InstancePlacedInASceneIsFoundNotCreated) {
    // The component exists before the first lookup, so Instance has to return it; the Find below
    // would turn up a second object made by the lookup.
    Placed* placed = GameObject::Create("Services")->AddComponent<Placed>();
    EXPECT_EQ(Placed::Instance(), placed);
    EXPECT_EQ(GameObject::Find("Placed (Singleton)"), nullptr);
}

TEST_F(Singletons, AfterQuitOrDestructionInstanceWarnsAndIsEmpty) {
    ASSERT_NE(GameConfig::Instance(), nullptr);
    world->Quit();
    // Capturing starts after Quit, so the message can only come from the lookup that follows.
    LogCapture log;
    EXPECT_EQ(GameConfig::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("[Singleton] Instance 'GameConfig' already destroyed. Returning null."));

    // A new run hands out a fresh instance; destroying its object ends it for that run.
    world = std::make_unique<World>(clock);
    Placed* placed = Placed::Instance();
    ASSERT_NE(placed, nullptr);
    // Immediate destruction matters here: the next lookup must already see the object gone, and it
    // answers with null instead of building a replacement.
    DestroyImmediate(placed->GetGameObject());
    EXPECT_EQ(Placed::Instance(), nullptr);
}

class Bus : public WorldTest {
protected:
    Counter* Make(const std::string& name) {
        auto* c = GameObject::Create(name)->AddComponent<Counter>();
        // Until this is set the journal pointer is null, and Handle writes through it, so no event
        // may be posted to the component before.
        c->journal = &calls;
        c->name = name;
        return c;
    }
    std::vector<std::string> calls;
};

TEST_F(Bus, ListenersRunInOrderAndRemoveByEqualListener) {
    EventManager* bus = EventManager::Instance();
    Counter* a = Make("a");
    Counter* b = Make("b");
    bus->AddListener(GameEvent::OnCoinChange, {a, &Counter::Handle});
    bus->AddListener(GameEvent::OnCoinChange, {b, &Counter::Handle});
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    // A listener built anew from the same owner and handler matches; another handler does not.
    bus->RemoveEvent(GameEvent::OnCoinChange, {a, &Counter::Other});
    bus->RemoveEvent(GameEvent::OnCoinChange, {a, &Counter::Handle});
    calls.clear();
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    bus->PostNotification(GameEvent::OnGemChange, nullptr); // nobody listens: nothing happens
}

TEST_F(Bus, DuplicatesRunTwiceAndNeedTwoRemovals) {
    EventManager* bus = EventManager::Instance();
    Counter* a = Make("a");
    EventManager::OnEvent listener(a, &Counter::Handle);
    bus->AddListener(GameEvent::OnLevelStart, listener);
    bus->AddListener(GameEvent::OnLevelStart, listener);
    bus->PostNotification(GameEvent::OnLevelStart, nullptr);
    EXPECT_EQ(calls.size(), 2u);
    // One removal takes out one of the two equal entries: the three posts add 2, 1 and 0 calls, so
    // the total goes 2, 3, 3.
    bus->RemoveEvent(GameEvent::OnLevelStart, listener);
    bus->PostNotification(GameEvent::OnLevelStart, nullptr);
    EXPECT_EQ(calls.size(), 3u);
    bus->RemoveEvent(GameEvent::OnLevelStart, listener);
    bus->PostNotification(GameEvent::OnLevelStart, nullptr);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(Bus, RemovingTheWholeCodeDropsEveryOwnersListeners) {
    EventManager* bus = EventManager::Instance();
    bus->AddListener(GameEvent::OnInteractiveSkin, {Make("a"), &Counter::Handle});
    bus->AddListener(GameEvent::OnInteractiveSkin, {Make("b"), &Counter::Handle});
    bus->RemoveEvent(GameEvent::OnInteractiveSkin);
    bus->PostNotification(GameEvent::OnInteractiveSkin, nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Bus, WalkSeesAddsAndSkipsTheEntryThatShiftsIntoARemovedSlot) {
    EventManager* bus = EventManager::Instance();
    Counter* a = Make("a");
    Counter* b = Make("b");
    Counter* c = Make("c");
    // This listener is identified by its owner and the text "remove-self"; the removal inside
    // passes an empty callable and still matches. The walk goes by position: the list is [a, b], a
    // removes itself to give [b], adds c to give [b, c], and the walk moves on to position 1,
    // which is c.
    bus->AddListener(GameEvent::OnMissionNotice, EventManager::OnEvent(a, "remove-self", [&](GameEvent, Component*, const std::any&) {
        calls.push_back("a");
        bus->RemoveEvent(GameEvent::OnMissionNotice, EventManager::OnEvent(a, "remove-self", {}));
        bus->AddListener(GameEvent::OnMissionNotice, {c, &Counter::Handle});
    }));
    bus->AddListener(GameEvent::OnMissionNotice, {b, &Counter::Handle});
    bus->PostNotification(GameEvent::OnMissionNotice, nullptr, std::string("id"));
    // b moved into a's slot and was skipped; c, added during the walk, ran.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST_F(Bus, ParameterReachesListenersAndFailingListenerEndsTheWalk) {
    EventManager* bus = EventManager::Instance();
    Counter* a = Make("a");
    std::string seen;
    bus->AddListener(GameEvent::OnTriggerAchievement, EventManager::OnEvent(a, "read", [&](GameEvent, Component*, const std::any& p) {
        // any_cast needs the exact type, so the post passes a std::string; a plain literal would
        // arrive as a const char* and fail the cast. The value is stored before the throw, so the
        // test can see that it arrived.
        seen = std::any_cast<std::string>(p);
        throw std::runtime_error("boom");
    }));
    bus->AddListener(GameEvent::OnTriggerAchievement, {a, &Counter::Handle});
    LogCapture log;
    // The exception stays inside PostNotification and surfaces as a log line. The second listener
    // never runs, which leaves calls empty.
    bus->PostNotification(GameEvent::OnTriggerAchievement, a, std::string("get-ranks"));
    EXPECT_EQ(seen, "get-ranks");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(Bus, SceneLoadDropsEmptyListsAndDestroyedOwners) {
    EventManager* bus = EventManager::Instance();
    Counter* keep = Make("keep");
    // Lets this owner outlive the load; the one made inline for OnLevelStart gets no such mark and
    // goes with the old scene.
    SceneManager::DontDestroyOnLoad(keep->GetGameObject());
    bus->AddListener(GameEvent::OnLevelStart, {Make("gone"), &Counter::Handle});
    bus->AddListener(GameEvent::OnCoinChange, {keep, &Counter::Handle});
    bus->AddListener(GameEvent::OnGemChange, {keep, &Counter::Handle});
    // Leaves OnGemChange with a list that has no entries, the second case the load has to clear
    // up.
    bus->RemoveEvent(GameEvent::OnGemChange, {keep, &Counter::Handle});
    SceneManager::RegisterScene("Next", [](Scene&) {});
    SceneManager::LoadScene("Next");
    Step();
    // Counting keys tells a dropped entry from an empty list that is still in the map.
    EXPECT_EQ(bus->Listeners.count(GameEvent::OnGemChange), 0u);
    EXPECT_EQ(bus->Listeners.count(GameEvent::OnLevelStart), 0u);
    EXPECT_EQ(bus->Listeners.count(GameEvent::OnCoinChange), 1u);
}

} // namespace
