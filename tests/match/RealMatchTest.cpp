// Matches with the game's own fighters and arenas: real ragdolls on real floors.

#include "content/Content.h"
#include "core/SceneMaster.h"
#include "fighters/CharacterBase.h"
#include "fighters/CustomCharacter.h"
#include "items/ArenaItem.h"
#include "items/ItemDefine.h"
#include "match/Gameplay.h"
#include "match/Level.h"
#include "match/PlayerSpawner.h"
#include "platform/camera/CameraConfiner.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/physics/Physics.h"
#include "platform/ragdoll/Ragdoll.h"
#include "platform/store/Store.h"
#include "services/SdkManager.h"
#include "tests/support/WorldTest.h"

using namespace platform;

namespace {

// Runs whole matches on the real effect, fighter and arena templates, so standing, falling and
// dying come from the ragdolls themselves. Both tests build a fresh World for each case, because
// one match leaves its fighters and its result behind.
class RealMatch : public WorldTest {
protected:
    void SetUp() override {
        // The store holds the last arena and the play counts, which steer the choice of level and
        // of bot outfits, so each test begins with none.
        Store::DeleteAll();
        SdkManager::Instance().SetSdk(nullptr);
        Gameplay::onLevelReady = nullptr;
        Time::SetTimeScale(1.f);
        RegisterEffectTemplates();
        RegisterFighterTemplates();
        RegisterArenaTemplates();
    }
    void TearDown() override {
        // The hook is static and outlives the world. The arena test leaves its lambda in it, which
        // would otherwise add bots to a later test's levels.
        Gameplay::onLevelReady = nullptr;
        world.reset();
        Resources::UnloadTemplates();
        Store::DeleteAll();
    }
    // Sets the camera fields on a template first, so the live Gameplay already has them when
    // Instantiate wakes it. Returns null if no clone was made.
    Gameplay* StartMatch() {
        World::Current()->GetSystem<PhysicsSystem>();
        // A disabled scene master leaves its actions in the queue, where the first test counts
        // them.
        if (SceneMaster* scenes = SceneMaster::Instance()) scenes->SetEnabled(false);
        auto tpl = GameObject::CreateTemplate("Gameplay");
        auto* controller = tpl->AddComponent<Gameplay>();
        controller->targetGroup = GameObject::Create("Group")->AddComponent<CameraTargetGroup>();
        controller->confiner = GameObject::Create("Confiner")->AddComponent<CameraConfiner>();
        GameObject* live = Instantiate(tpl.get());
        return live ? live->GetComponent<Gameplay>() : nullptr;
    }
    // Height of the hips muscle in the world. A missing ragdoll, hips muscle or transform gives
    // -100, which fails every height check below instead of crashing.
    static float HipsHeight(CharacterBase& fighter) {
        RagdollController* ragdoll = fighter.Ragdoll();
        if (!ragdoll) return -100.f;
        const int hips = ragdoll->GetMuscleIndex(HumanoidBone::Hips);
        Transform* t = hips >= 0 ? ragdoll->Muscles()[static_cast<size_t>(hips)].GetTransform() : nullptr;
        return t ? t->Position().y : -100.f;
    }
};

TEST_F(RealMatch, TheFirstMatchIsOnTheTutorialFloorAndWhoDiesDecidesIt) {
    for (bool playerDies : {false, true}) {
        SCOPED_TRACE(playerDies ? "the player dies" : "the bot dies");
        // Destroys the old world before the new one is built; the assignment alone would construct
        // the new World while the old still lived.
        world.reset();
        world = std::make_unique<World>(clock);
        Store::DeleteAll();
        Time::SetTimeScale(1.f);
        Gameplay* match = StartMatch();
        ASSERT_NE(match, nullptr);
        EXPECT_EQ(match->LevelName(), "level-tutorial");
        ASSERT_EQ(match->Characters().size(), 2u);
        ASSERT_NE(match->Player(), nullptr);
        RunFor(2.f); // warm-up: everybody stands on the floor
        for (const Handle<CharacterBase>& f : match->Characters()) {
            ASSERT_TRUE(f);
            ASSERT_NE(f->Character(), nullptr);
            EXPECT_EQ(f->Character()->GetGameObject()->Layer(), 8);
            EXPECT_NEAR(f->Character()->GetTransform()->Position().y, 0.f, 0.1f);
            // Feet near 0 are not enough: hips above 0.5 tell a standing ragdoll from one that has
            // collapsed.
            EXPECT_GT(HipsHeight(*f), 0.5f);
        }
        match->Play();
        RunFor(1.f);
        CharacterBase* victim = playerDies ? match->Player() : match->Characters()[1].Get();
        // One point of damage kills, and the match ends within the call: the state is checked with
        // no step in between.
        victim->TakeDamage(1.f, DamageType::Fire);
        EXPECT_EQ(match->CurrentState(), Gameplay::State::End);
        EXPECT_EQ(Gameplay::Win(), !playerDies);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
        RunFor(3.2f);
        int results = 0;
        // Each comparison adds 0 or 1, so this counts queued actions for the result screen,
        // whatever their type.
        for (const auto& a : SceneMaster::Instance()->sceneActions) results += a.sceneID == SceneID::Result;
        EXPECT_EQ(results, 1);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1.f);
    }
}

TEST_F(RealMatch, EveryArenaHoldsEightFightersThroughABrawl) {
    std::optional<ItemDefine> define = ItemDefine::Load("ArenaItem");
    ASSERT_TRUE(define.has_value());
    // Fills each level to capacity before its fighters are made: a level with 2 spawners gets 6
    // robots, giving the 8 characters asserted below.
    Gameplay::onLevelReady = [](Level& level) {
        const int extra = Level::FIGHTER_CAPACITY - static_cast<int>(level.Spawners().size());
        for (const Level::SpawnPoint& p : level.SpawnPoints(extra))
            level.AddSpawner(PlayerSpawner::PlayerType::Enemy, "outfit-robot", p);
    };
    for (const std::string& arena : define->list) {
        SCOPED_TRACE(arena);
        world.reset();
        world = std::make_unique<World>(clock);
        Store::DeleteAll();
        // An empty store would open the tutorial, as in the test above. A recorded last arena plus
        // a newest item leads the match to the arena under test.
        Store::SetString("LastArenaKey", "level-tutorial");
        ArenaItem::SetNewestItem(arena);
        // The same seed for every arena keeps the random choices of a failing brawl repeatable.
        Random::InitState(7);
        Gameplay* match = StartMatch();
        ASSERT_NE(match, nullptr);
        ASSERT_EQ(match->LevelName(), arena);
        ASSERT_EQ(match->Characters().size(), 8u);
        Level* level = match->GetLevel();
        ASSERT_NE(level, nullptr);

        // warm-up: everybody stands on the floor where the spawners are
        RunFor(1.5f);
        for (const Handle<CharacterBase>& f : match->Characters()) {
            EXPECT_NEAR(f->Character()->GetTransform()->Position().y, 0.f, 0.1f) << f->GetGameObject()->Name();
            EXPECT_GT(HipsHeight(*f), 0.5f) << f->GetGameObject()->Name();
        }
        // the bots brawl (the player's fighter gets no input): nobody leaves the floor
        match->Play();
        // Checks once a second, so a failure shows up near the moment a fighter leaves the floor.
        for (int second = 0; second < 10; ++second) {
            RunFor(1.f);
            for (const Handle<CharacterBase>& f : match->Characters()) {
                const Vector3 p = f->Character()->GetTransform()->Position();
                EXPECT_TRUE(level->OnFloor(p.x, p.z, -0.1f)) << f->GetGameObject()->Name() << " at " << p.x << ", " << p.z;
                EXPECT_GT(p.y, -0.2f) << f->GetGameObject()->Name();
                // The limit is 0 here, not 0.5, since a fighter knocked down in the brawl may lie
                // low but must not sink through the floor.
                EXPECT_GT(HipsHeight(*f), 0.f) << f->GetGameObject()->Name();
            }
        }
    }
}

} // namespace
