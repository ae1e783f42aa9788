/*
 * Builds arena templates from the catalogue and look files, places them in a physics world and
 * probes them with rays, overlap tests and the level's own queries. The world tests go through
 * Place, which loads a template, instantiates it and steps once so that later casts meet the
 * colliders. Resource roots and registered templates outlive a world, so UseFiles swaps them for
 * scratch files and TearDown puts the shipped ones back. The last test needs no world and checks
 * the floor maths on bare Level objects.
 */
#include "content/Content.h"
#include "items/ArenaItem.h"
#include "items/ArenaLook.h"
#include "items/ItemDefine.h"
#include "match/FallGuard.h"
#include "match/Level.h"
#include "match/PlayerSpawner.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"
#include "tests/support/WorldTest.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

// Layer masks for the casts: bit 11 matches layer number 11, which the floor test reads back from
// the collider, and bit 12 does the same for obstacles.
constexpr uint32_t GROUND = 1u << 11;
constexpr uint32_t OBSTACLE = 1u << 12;

class ArenaLevels : public WorldTest {
protected:
    void SetUp() override {
        savedRoots = Resources::Roots();
        Store::DeleteAll();
        // The returned system is not used here. The call comes before any arena is placed, and
        // tests that replace the world repeat it for the new one.
        World::Current()->GetSystem<PhysicsSystem>();
        RegisterArenaTemplates();
    }
    void TearDown() override {
        // The world goes first, so live arenas are gone before the templates they were made from
        // are unloaded.
        world.reset();
        Resources::UnloadTemplates();
        // The roots come back before registration, the same order as in UseFiles, so that whatever
        // registration reads comes from the shipped files and not from the scratch folder.
        Resources::SetRoots(savedRoots);
        RegisterArenaTemplates(); // the shipped arenas again for later tests
        Resources::UnloadTemplates();
        Store::DeleteAll();
        if (!scratch.empty()) std::filesystem::remove_all(scratch);
    }
    /// Puts a scratch folder with the given files ahead of the game's assets and registers again.
    void UseFiles(const std::vector<std::pair<std::string, std::string>>& files) {
        // The process id and test name keep parallel runs apart. Two calls within one test give
        // the same path, so the second call wipes the files of the first.
        scratch = std::filesystem::temp_directory_path() /
                  ("kb-arenas-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(scratch);
        for (const auto& [path, text] : files) {
            // A path may hold folders, as "Arenas/ArenaLooks.json" does, and an output stream does
            // not create them.
            std::filesystem::create_directories((scratch / path).parent_path());
            // The temporary stream closes at the end of this statement, so the text is written out
            // before the templates are registered again.
            std::ofstream(scratch / path) << text;
        }
        // The list is built from the saved roots, not the current ones, so a second call does not
        // stack another scratch entry in front.
        std::vector<std::filesystem::path> roots{scratch};
        roots.insert(roots.end(), savedRoots.begin(), savedRoots.end());
        Resources::SetRoots(roots);
        Resources::UnloadTemplates();
        RegisterArenaTemplates();
    }
    // Gives null when no template has that id. The single step matters: a ray cast straight after
    // Instantiate could miss the arena.
    Level* Place(const std::string& id) {
        GameObject* tpl = Resources::LoadTemplate("Arenas/" + id);
        if (!tpl) return nullptr;
        GameObject* live = Instantiate(tpl);
        Step(1); // colliders join the physics world
        return live ? live->GetComponent<Level>() : nullptr;
    }
    std::vector<std::filesystem::path> savedRoots;
    std::filesystem::path scratch;
};

// If the catalogue can't be loaded, the tutorial id is all that remains, and the first test then
// stops at its size check with 1 against 6.
std::vector<std::string> ArenaIds() {
    std::optional<ItemDefine> define = ItemDefine::Load("ArenaItem");
    std::vector<std::string> ids = define ? define->list : std::vector<std::string>{};
    ids.push_back(ArenaItem::TUTORIAL_LEVEL);
    return ids;
}

// Without an outfit catalogue no id counts as an outfit, so the check on spawner skins fails
// rather than passing unnoticed.
bool IsOutfit(const std::string& id) {
    std::optional<ItemDefine> outfits = ItemDefine::Load("OutfitItem");
    return outfits && std::find(outfits->list.begin(), outfits->list.end(), id) != outfits->list.end();
}

TEST_F(ArenaLevels, EveryArenaIsALevelWithFloorRimObstaclesAndSpawners) {
    const std::vector<std::string> ids = ArenaIds();
    ASSERT_GE(ids.size(), 6u);
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        // A fresh world per arena keeps rays from hitting the previous one. The reset comes first
        // because assignment alone would construct the new world while the old one still exists.
        world.reset();
        world = std::make_unique<World>(clock);
        World::Current()->GetSystem<PhysicsSystem>();
        std::optional<ArenaLook> look = ArenaLook::Find(id);
        ASSERT_TRUE(look.has_value());
        Level* level = Place(id);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->arenaId, id);
        EXPECT_FLOAT_EQ(level->Size().x, look->sizeUnits);
        EXPECT_EQ(level->floorShape, look->floorShape);
        EXPECT_NE(level->GetComponent<FallGuard>(), nullptr);
        EXPECT_EQ(level->GetTransform()->Position(), Vector3(0.f));

        // the floor's top is at 0 on the Ground layer, under the centre and under every spawner
        RaycastHit hit;
        // The ray starts 3 above the centre, and its mask leaves out obstacles, so one standing
        // there can't hide the floor.
        ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit, 10.f, GROUND));
        EXPECT_NEAR(hit.point.y, 0.f, 0.02f);
        EXPECT_EQ(hit.collider->GetGameObject()->Layer(), 11);

        // a wall all around, higher than a fighter, before the floor's edge is passed
        const float half = look->sizeUnits * 0.5f;
        for (int i = 0; i < 36; ++i) {
            const float a = Mathf::Deg2Rad * 10.f * static_cast<float>(i);
            // Angle 0 points along +z and 90 degrees along +x, the same convention as the yaw of
            // spawn points.
            const Vector3 out{std::sin(a), 0.f, std::cos(a)};
            for (float height : {0.2f, 2.2f}) {
                RaycastHit wall;
                // a square's corners lie half * sqrt(2) out
                const float reach = half * 1.5f + 1.f;
                // For a size of 10, half is 5 and the reach 8.5, which passes the corner at about
                // 7.07. A hit nearer than 3.8 is taken for an obstacle, and the second ray then
                // starts at 3.8.
                bool blocked = Physics::Raycast(Vector3(0, height, 0), out, wall, reach, OBSTACLE);
                // obstacles may stand in the way: look past them from just inside the edge
                if (blocked && wall.distance < half - 1.2f)
                    blocked = Physics::Raycast(out * (half - 1.2f) + Vector3(0, height, 0), out, wall, reach, OBSTACLE);
                EXPECT_TRUE(blocked) << "open at " << 10 * i << " degrees, height " << height;
            }
        }

        // the obstacles from the look, on the Obstacle layer
        int obstacles = 0;
        for (const auto& child : level->GetGameObject()->Children())
            if (child->Name().rfind("Obstacle", 0) == 0) {
                ++obstacles;
                EXPECT_EQ(child->Layer(), 12);
                EXPECT_NE(child->GetComponent<Collider>(), nullptr);
            }
        EXPECT_EQ(obstacles, static_cast<int>(look->obstacles.size()));
        EXPECT_EQ(level->keepOuts.size(), look->obstacles.size());

        // one player, one to three bots in outfits of the catalogue, on free floor
        int players = 0, bots = 0;
        // The conditional picks which counter to raise; whatever is not the player counts as a
        // bot.
        for (PlayerSpawner* s : level->Spawners()) {
            (s->Type() == PlayerSpawner::PlayerType::Player ? players : bots) += 1;
            EXPECT_TRUE(IsOutfit(s->skin)) << s->skin;
            const Vector3 p = s->GetTransform()->Position();
            EXPECT_TRUE(level->IsFree(p.x, p.z, 0.8f, 0.5f)) << p.x << ", " << p.z;
        }
        EXPECT_EQ(players, 1);
        EXPECT_GE(bots, 1);
        EXPECT_LE(bots, 3);
    }
}

TEST_F(ArenaLevels, EveryArenaHasRoomForEightFighters) {
    for (const std::string& id : ArenaIds()) {
        SCOPED_TRACE(id);
        world.reset();
        world = std::make_unique<World>(clock);
        World::Current()->GetSystem<PhysicsSystem>();
        Level* level = Place(id);
        ASSERT_NE(level, nullptr);
        const int existing = static_cast<int>(level->Spawners().size());
        // With two to four spawners per arena, as the test above demands, a capacity of eight
        // leaves four to six places to find.
        const int extra = Level::FIGHTER_CAPACITY - existing;
        std::vector<Level::SpawnPoint> points = level->SpawnPoints(extra);
        ASSERT_EQ(static_cast<int>(points.size()), extra);
        // Asking again before a spawner is added yields as many points, so a request by itself
        // uses up no places.
        EXPECT_EQ(level->SpawnPoints(extra).size(), points.size());
        std::vector<Vector3> all;
        for (PlayerSpawner* s : level->Spawners()) all.push_back(s->GetTransform()->Position());
        for (const Level::SpawnPoint& p : points) {
            EXPECT_TRUE(level->IsFree(p.position.x, p.position.z, 0.9f, 0.5f)) << p.position.x << ", " << p.position.z;
            for (const Vector3& other : all) EXPECT_GE(glm::length(other - p.position), 1.2f);
            // Each accepted point joins the list, so later points are measured against the new
            // ones as well as the arena's own spawners.
            all.push_back(p.position);
            // nothing stands there but the floor
            EXPECT_TRUE(Physics::OverlapSphere(p.position + Vector3(0, 0.9f, 0), 0.4f, OBSTACLE).empty());
            // facing the centre
            const float a = Mathf::Deg2Rad * p.yawDegrees;
            const Vector3 facing{std::sin(a), 0.f, std::cos(a)};
            // A point at (0, 0, 4) needs a yaw of 180, which gives the facing (0, 0, -1) and a dot
            // product of 1. The limit of 0.99 allows about 8 degrees.
            EXPECT_GT(glm::dot(facing, -glm::normalize(Vector3(p.position.x, 0.f, p.position.z))), 0.99f);
            level->AddSpawner(PlayerSpawner::PlayerType::Enemy, "outfit-bean", p);
        }
        EXPECT_EQ(static_cast<int>(level->Spawners().size()), Level::FIGHTER_CAPACITY);
        LogCapture log;
        // Asking for more than fits is no failure: the caller gets a shorter list and a log line,
        // so it must check the size.
        EXPECT_LT(level->SpawnPoints(200).size(), 200u);
        EXPECT_TRUE(log.Contains("has room for only"));
    }
}

TEST_F(ArenaLevels, AnArenaWithoutALookIsAPlainFloor) {
    // Just the catalogue is replaced. The looks still come from the saved roots, which have no
    // entry for arena-ghost.
    UseFiles({{"ArenaItem.json", R"({"templateFolder":"Arenas","list":["arena-meadow","arena-ghost"]})"}});
    LogCapture log;
    Level* level = Place("arena-ghost");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(log.Contains("no look for arena 'arena-ghost'"));
    EXPECT_EQ(level->floorShape, "square");
    EXPECT_TRUE(level->Spawners().empty());
    EXPECT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, 10.f, GROUND));
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 10.f, OBSTACLE)) << "still walled in";
    EXPECT_EQ(level->SpawnPoints(8).size(), 8u);
}

TEST_F(ArenaLevels, ABrokenLooksFileOrBrokenFieldsStillBuildArenas) {
    // Each bad field falls back by itself and the look survives: the size of -3 becomes 10, the
    // triangle a square and the boss an enemy.
    UseFiles({{"Arenas/ArenaLooks.json", R"({"looks": [
        {"id": "level-tutorial", "floorShape": "triangle", "sizeUnits": -3, "floorColor": "green",
         "obstacles": [{"shape": "pyramid", "x": 1, "z": 1}],
         "spawners": [{"type": "boss", "x": 0, "z": -2, "skin": "outfit-bean"}]}]})"}});
    LogCapture log;
    Level* level = Place("level-tutorial");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->floorShape, "square");
    EXPECT_FLOAT_EQ(level->Size().x, 10.f);
    EXPECT_TRUE(log.Contains("unknown floor shape 'triangle'"));
    EXPECT_TRUE(log.Contains("too small"));
    EXPECT_TRUE(log.Contains("not #RRGGBB"));
    EXPECT_TRUE(log.Contains("unknown shape 'pyramid'"));
    EXPECT_TRUE(log.Contains("unknown type 'boss'"));
    ASSERT_EQ(level->Spawners().size(), 1u);
    EXPECT_EQ(level->Spawners()[0]->Type(), PlayerSpawner::PlayerType::Enemy);

    // Here the whole looks file is unreadable, yet a catalogue arena must still be built with a
    // floor.
    UseFiles({{"Arenas/ArenaLooks.json", "{ not json"}});
    LogCapture broken;
    Level* plain = Place("arena-meadow");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(broken.Contains("missing or broken"));
    EXPECT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, 10.f, GROUND));
}

TEST(LevelFloor, OnFloorFollowsTheShapeWithAMargin) {
    struct Case {
        const char* shape;
        float x, z, margin;
        bool on;
    };
    // Half the size is 5. For the circle, (3.5, 3.5) lies 4.95 out and (4, 4) lies 5.66 out. The
    // hexagon has corners on the x axis at 5 and flat sides at z = 4.33, so 4.2 is on the floor
    // until a margin of 0.5 moves the limit to 3.83.
    const Case cases[] = {
        {"square", 4.9f, 4.9f, 0.f, true},  {"square", 4.9f, 0.f, 0.5f, false}, {"round", 3.5f, 3.5f, 0.f, true},
        {"round", 4.f, 4.f, 0.f, false},    {"hexagonal", 4.9f, 0.f, 0.f, true}, {"hexagonal", 0.f, 4.9f, 0.f, false},
        {"hexagonal", 0.f, 4.2f, 0.f, true}, {"hexagonal", 0.f, 4.2f, 0.5f, false},
    };
    for (const Case& c : cases) {
        Level level;
        level.size = {10.f, 10.f};
        level.floorShape = c.shape;
        EXPECT_EQ(level.OnFloor(c.x, c.z, c.margin), c.on) << c.shape << " " << c.x << ", " << c.z;
    }
    Level level;
    level.size = {10.f, 10.f};
    level.keepOuts.push_back({1.f, 1.f, 0.5f});
    // The point is 0.5 from the keep-out's centre, within 0.5 + 0.2 = 0.7. The next one is 1.0
    // away and so is free.
    EXPECT_FALSE(level.IsFree(1.5f, 1.f, 0.f, 0.2f));
    EXPECT_TRUE(level.IsFree(2.f, 1.f, 0.f, 0.2f));
}

} // namespace
