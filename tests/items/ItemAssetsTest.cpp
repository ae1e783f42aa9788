/*
 * Holds the shipped data files against the code that reads them, and tests two helpers the looks
 * rely on. The catalogue tests load a definition, then find the look of each listed id and check
 * its colours, shapes and sizes, so an id added without a look fails under its own name. They read
 * the real resource roots, so their results change with the shipped content. The colour and floor
 * tests need no files and work from tables of literal cases.
 */
#include "items/ArenaItem.h"
#include "items/ArenaLook.h"
#include "items/HexColor.h"
#include "items/OutfitItem.h"
#include "items/OutfitLook.h"
#include "platform/store/Store.h"
#include "tests/support/WorldTest.h"

#include <set>

using namespace platform;

namespace {

// The shipped data files, read through the game's own resource roots.
class ShippedItems : public WorldTest {
protected:
    // Cleared on both sides: before, so the defaults test finds no saved record, and after, so no
    // later test inherits one.
    void SetUp() override { Store::DeleteAll(); }
    void TearDown() override { Store::DeleteAll(); }
};

// Gathers ids into a set so that its size can be held against the vector's: two looks sharing an
// id make the set smaller.
template <class Look> std::set<std::string> Ids(const std::vector<Look>& looks) {
    std::set<std::string> ids;
    for (const Look& look : looks)
        ids.insert(look.id);
    return ids;
}

TEST_F(ShippedItems, OutfitCatalogueListsEightOutfitsWithALookEach) {
    std::optional<ItemDefine> define = ItemDefine::Load("OutfitItem");
    ASSERT_TRUE(define.has_value());
    EXPECT_EQ(define->TemplateFolder(), "Outfits");
    // A lower bound, so outfits can be added without changing this test.
    ASSERT_GE(define->list.size(), 8u);
    // Entry zero is what a first start owns and wears, so reordering the list changes what new
    // players begin with.
    EXPECT_EQ(define->list.front(), "outfit-bean");
    EXPECT_EQ(std::set<std::string>(define->list.begin(), define->list.end()).size(), define->list.size());

    std::vector<OutfitLook> looks = OutfitLook::LoadAll();
    EXPECT_EQ(Ids(looks).size(), looks.size()) << "one look per outfit";
    std::set<std::string> features;
    for (const std::string& id : define->list) {
        SCOPED_TRACE(id);
        std::optional<OutfitLook> look = OutfitLook::Find(id);
        // Fatal because the lines below dereference the look; the trace above names the id that
        // lacks one.
        ASSERT_TRUE(look.has_value());
        EXPECT_FALSE(look->displayName.empty());
        EXPECT_TRUE(HexColor::Parse(look->bodyColor).has_value()) << look->bodyColor;
        EXPECT_TRUE(HexColor::Parse(look->secondColor).has_value()) << look->secondColor;
        EXPECT_TRUE(HexColor::Parse(look->featureColor).has_value()) << look->featureColor;
        EXPECT_NE(look->bodyColor, look->secondColor);
        EXPECT_TRUE(OutfitLook::IsKnownFeature(look->feature)) << look->feature;
        features.insert(look->feature);
    }
    // every silhouette feature the builder knows is worn by some outfit
    EXPECT_EQ(features.size(), std::size(OutfitLook::FEATURES));
}

TEST_F(ShippedItems, ArenaCatalogueListsArenasAndTheTutorialWithALookEach) {
    std::optional<ItemDefine> define = ItemDefine::Load("ArenaItem");
    ASSERT_TRUE(define.has_value());
    EXPECT_EQ(define->TemplateFolder(), "Arenas");
    ASSERT_GE(define->list.size(), 5u);
    EXPECT_EQ(define->list.front(), "arena-meadow");
    EXPECT_EQ(std::set<std::string>(define->list.begin(), define->list.end()).size(), define->list.size());
    // the tutorial is never a prize nor a random pick
    for (const std::string& id : define->list)
        EXPECT_NE(id, ArenaItem::TUTORIAL_LEVEL);

    std::vector<ArenaLook> looks = ArenaLook::LoadAll();
    EXPECT_EQ(Ids(looks).size(), looks.size()) << "one look per arena";
    std::vector<std::string> levels = define->list;
    // The tutorial is kept out of the list but is still handed out by ChooseArena, so its look
    // must meet the same rules.
    levels.push_back(ArenaItem::TUTORIAL_LEVEL);
    std::set<std::string> shapes;
    for (const std::string& id : levels) {
        SCOPED_TRACE(id);
        std::optional<ArenaLook> look = ArenaLook::Find(id);
        ASSERT_TRUE(look.has_value());
        EXPECT_FALSE(look->displayName.empty());
        EXPECT_TRUE(ArenaLook::IsKnownFloorShape(look->floorShape)) << look->floorShape;
        shapes.insert(look->floorShape);
        EXPECT_GE(look->sizeUnits, 8.f); // room for four fighters to spread out
        EXPECT_GT(look->rimHeightUnits, 0.f);
        for (const std::string* color :
             {&look->floorColor, &look->rimColor, &look->backgroundColor, &look->fogColor})
            EXPECT_TRUE(HexColor::Parse(*color).has_value()) << *color;
        EXPECT_NE(look->floorColor, look->rimColor);
        EXPECT_FALSE(look->obstacles.empty());
        for (const ArenaObstacle& obstacle : look->obstacles) {
            EXPECT_TRUE(ArenaLook::IsKnownObstacleShape(obstacle.shape)) << obstacle.shape;
            // OnFloor takes a point, so this checks the obstacle's position and not its extent.
            EXPECT_TRUE(look->OnFloor(obstacle.x, obstacle.z)) << obstacle.x << ", " << obstacle.z;
            EXPECT_GT(obstacle.width, 0.f);
            EXPECT_GT(obstacle.height, 0.f);
            EXPECT_GT(obstacle.depth, 0.f);
            EXPECT_TRUE(HexColor::Parse(obstacle.color).has_value()) << obstacle.color;
        }
    }
    // The names were checked as known in the loop, so equal sizes mean that each floor shape is
    // used by some level.
    EXPECT_EQ(shapes.size(), std::size(ArenaLook::FLOOR_SHAPES));
}

TEST_F(ShippedItems, CataloguesStartOnTheShippedDefaults) {
    EXPECT_EQ(OutfitItem::Instance()->Current(), "outfit-bean");
    // The bean outfit is entry zero and owned from the start, so the track offers the first
    // unowned one.
    EXPECT_EQ(OutfitItem::Instance()->GetItemInProgress(), "outfit-knight");
    EXPECT_EQ(ArenaItem::Instance()->ChooseArena(), "level-tutorial");
    // Meadow is entry zero and is offered because ChooseArena, called just before, leaves it
    // unowned. A fresh arena track that has not been asked for an arena offers its second entry,
    // so the order of these two lines matters.
    EXPECT_EQ(ArenaItem::Instance()->GetItemInProgress(), "arena-meadow");
}

// Valid text is a # followed by six hex digits in either case. "#-10000" has the right length and
// would pass a number parser that accepts a sign, so length and parsing alone do not decide.
TEST(HexColorTest, ReadsOnlySevenCharacterHexText) {
    struct Case {
        const char* text;
        bool valid;
        unsigned rgb;
    };
    for (Case c : {Case{"#FF8000", true, 0xFF8000}, Case{"#00ff7f", true, 0x00FF7F}, Case{"#000000", true, 0},
                   Case{"FF8000", false, 0}, Case{"#FF800", false, 0}, Case{"#FF80001", false, 0},
                   Case{"#GG0000", false, 0}, Case{"#-10000", false, 0}, Case{"", false, 0}}) {
        SCOPED_TRACE(c.text);
        std::optional<Color> color = HexColor::Parse(c.text);
        // Fatal on a mismatch, so the colour is dereferenced below only when it holds a value.
        ASSERT_EQ(color.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(*color, Color::Hex(c.rgb));
        }
    }
}

// The edges lie 5 from the centre. On the round floor (3.5, 3.5) is 4.95 away and inside, (4, 4)
// is 5.66 away and outside. The hexagon has corners on the x axis and flat sides at z = 4.33, so
// 4.2 is on and 4.5 is off. Its slanted sides follow z = 1.732 * (5 - x): at x = 4 the limit is
// 1.73, so z = 2 is off.
TEST(ArenaLookTest, OnFloorFollowsTheFloorShape) {
    struct Case {
        const char* shape;
        float x, z;
        bool on;
    };
    // every floor is 10 units across
    for (Case c :
         {Case{"square", 4.9f, 4.9f, true}, Case{"square", 5.1f, 0.f, false}, Case{"round", 3.5f, 3.5f, true},
          Case{"round", 4.f, 4.f, false}, Case{"hexagonal", 4.9f, 0.f, true},
          Case{"hexagonal", 0.f, 4.2f, true}, Case{"hexagonal", 0.f, 4.5f, false},
          Case{"hexagonal", 4.f, 2.f, false}, Case{"hexagonal", 2.f, 4.f, true}}) {
        SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.x) + "," + std::to_string(c.z));
        ArenaLook look;
        look.floorShape = c.shape;
        look.sizeUnits = 10.f;
        EXPECT_EQ(look.OnFloor(c.x, c.z), c.on);
    }
}

} // namespace
