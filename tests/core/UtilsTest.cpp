/*
 * Checks the small helpers the game shares: layer masks, geometry and random draws, toasts,
 * weighted picks and the list of AI names. Random helpers run under fixed seeds and are judged by
 * shares, means or the set of values seen. Toast and name tests swap process-wide state, such as
 * the plug-in flag, the toast presenter or the resource folder, and put it back afterwards so that
 * later tests are not affected. The names are loaded once per run, which is why those tests
 * prepare the file before the first lookup.
 */
#include "core/AINamesGenerator.h"
#include "core/KorbelUtils.h"
#include "core/LayerMaskExtensions.h"
#include "core/RandomPercent.h"
#include "platform/device/Device.h"
#include "tests/support/WorldTest.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;
using LM = LayerMaskExtensions;

namespace {

// Valid for layers 0 to 31. The unsigned 1 keeps a shift by 31 well defined; numbers outside the
// range go straight to the functions under test, since shifting by them here would be undefined.
constexpr uint32_t Bit(int layer) {
    return 1u << layer;
}

// ---- layer masks (built-in layer names: Default 0, TransparentFX 1, Ignore Raycast 2, Water 4, UI 5)

TEST(LayerMasks, ContainsTestsTheLayersBit) {
    struct Case {
        uint32_t mask;
        int layer;
        bool expected;
    };
    // The rows with all bits set can give false only through a range check, because no mask bit is
    // missing.
    const Case cases[] = {
        {Bit(8) | Bit(9), 9, true},
        {Bit(8) | Bit(9), 8, true},
        {Bit(8) | Bit(9), 10, false},
        {0u, 0, false},
        {Bit(31), 31, true},
        {~0u, -1, false},
        {~0u, 32, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LM::Contains(c.mask, c.layer), c.expected) << "mask " << c.mask << " layer " << c.layer;
}

TEST(LayerMasks, NamesAndNumbersBuildTheSameMasks) {
    // The vector type is spelled out to choose between the overloads for names and for numbers.
    EXPECT_EQ(LM::Create(std::vector<std::string>{"Water", "UI"}), Bit(4) | Bit(5));
    EXPECT_EQ(LM::NamesToMask({"Default", "Ignore Raycast"}), Bit(0) | Bit(2));
    EXPECT_EQ(LM::Create(std::vector<int>{4, 5}), Bit(4) | Bit(5));
    EXPECT_EQ(LM::LayerNumbersToMask({0, 31}), Bit(0) | Bit(31));
    EXPECT_EQ(LM::AddToMask(Bit(0), {"UI"}), Bit(0) | Bit(5));
    // In numbers: 1 + 16 + 32 = 49, less Water (16) and Default (1), leaves 32, the UI bit.
    EXPECT_EQ(LM::RemoveFromMask(Bit(0) | Bit(4) | Bit(5), {"Water", "Default"}), Bit(5));
    EXPECT_EQ(LM::Inverse(Bit(3)), ~Bit(3));
}

TEST(LayerMasks, UnknownNamesAndNumbersAreSkippedAndLogged) {
    // These tests provoke warnings on purpose, so the console is switched off to keep them out of
    // the test output and switched on again at the end; the capture still sees them.
    Log::SetConsoleEnabled(false);
    LogCapture log;
    EXPECT_EQ(LM::Create(std::vector<std::string>{"Water", "NoSuchLayer"}), Bit(4));
    EXPECT_EQ(LM::Create(std::vector<int>{-1, 5, 32}), Bit(5));
    // One warning for the unknown name and one each for -1 and 32.
    EXPECT_EQ(log.Count(LogLevel::Warning, "LAYERS:"), 3);
    Log::SetConsoleEnabled(true);
}

TEST(LayerMasks, MaskToNamesListsNamedLayersInOrder) {
    // layer 3 has no name and is left out of the names, not out of the numbers
    const uint32_t mask = Bit(5) | Bit(3) | Bit(0) | Bit(4);
    EXPECT_EQ(LM::MaskToNumbers(mask), (std::vector<int>{0, 3, 4, 5}));
    EXPECT_EQ(LM::MaskToNames(mask), (std::vector<std::string>{"Default", "Water", "UI"}));
    EXPECT_EQ(LM::MaskToString(mask), "Default, Water, UI");
    EXPECT_EQ(LM::MaskToString(mask, "|"), "Default|Water|UI");
    EXPECT_EQ(LM::MaskToString(0u), "");
    EXPECT_TRUE(LM::MaskToNames(0u).empty());
}

// ---- korbel::Utils

using KorbelUtils = WorldTest;

TEST_F(KorbelUtils, SetLayerRecursivelyReachesEveryDescendant) {
    GameObject* root = GameObject::Create("Preview");
    GameObject* arm = root->AddChild("Arm");
    GameObject* hand = arm->AddChild("Hand");
    GameObject* leg = root->AddChild("Leg");
    korbel::Utils::SetLayerRecursively(root, 5);
    for (GameObject* o : {root, arm, hand, leg})
        EXPECT_EQ(o->Layer(), 5) << o->Name();
    // A null root must simply return; the test has nothing to compare, it only has to get past
    // this call.
    korbel::Utils::SetLayerRecursively(nullptr, 5);
}

TEST_F(KorbelUtils, RandomSignIsMinusOrPlusOneEvenly) {
    Random::InitState(7);
    int plus = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        int sign = korbel::Utils::RandomSign();
        ASSERT_TRUE(sign == -1 || sign == 1);
        plus += sign == 1;
    }
    // The standard deviation of the share is about 0.0035 for 20000 draws, so the tolerance is
    // more than five times that.
    EXPECT_NEAR(plus / double(draws), 0.5, 0.02);
}

TEST_F(KorbelUtils, RandomWithinTriangleFillsTheTriangleEvenly) {
    Random::InitState(11);
    const std::array<Vector2, 3> tri{Vector2(0, 0), Vector2(4, 0), Vector2(0, 2)};
    const int draws = 20000;
    Vector2 sum(0.f);
    int nearA = 0;
    for (int i = 0; i < draws; ++i) {
        Vector2 p = korbel::Utils::RandomWithinTriangle(tri);
        // inside: x >= 0, y >= 0, x/4 + y/2 <= 1
        ASSERT_GE(p.x, -1e-5f);
        ASSERT_GE(p.y, -1e-5f);
        ASSERT_LE(p.x / 4 + p.y / 2, 1.f + 1e-5f);
        sum += p;
        // the sub-triangle with half the edge lengths at A holds a quarter of the area
        nearA += p.x / 4 + p.y / 2 <= 0.5f;
    }
    // a uniform fill has its mean at the centroid
    const Vector2 mean = sum / float(draws);
    EXPECT_NEAR(mean.x, 4.f / 3.f, 0.03f);
    EXPECT_NEAR(mean.y, 2.f / 3.f, 0.03f);
    // Looks at the spread as well: points bunched around the centroid would pass the mean checks
    // but leave too few near A.
    EXPECT_NEAR(nearA / double(draws), 0.25, 0.02);
}

TEST_F(KorbelUtils, RandomWithinTriangleNeedsThreePoints) {
    LogCapture log;
    const std::array<Vector2, 2> two{Vector2(1, 1), Vector2(2, 2)};
    // With fewer than three corners the result is the zero vector plus an error, not a point on
    // the segment between the two.
    EXPECT_EQ(korbel::Utils::RandomWithinTriangle(two), Vector2(0.f));
    EXPECT_EQ(log.Count(LogLevel::Error, "RandomWithinTriangle"), 1);
}

TEST_F(KorbelUtils, GroundProjectionKeepsXAndZ) {
    // The ground plane maps z to the second coordinate and drops the height: (1, 2, 3) becomes (1,
    // 3).
    EXPECT_EQ(korbel::Utils::ToVector2XZ({1, 2, 3}), Vector2(1, 3));
    EXPECT_TRUE(korbel::Utils::MobilePlatform());
}

class Toasts : public WorldTest {
protected:
    Toasts() {
        // Plug-in and ready flag are static and outlive a World, and they are separate: resetting
        // just one would leave the two disagreeing about whether start-up has happened.
        NativePlugin::Reset();
        korbel::Utils::PluginReady = false;
    }
    ~Toasts() override {
        // A presenter may capture locals of the test body by reference, so it has to be removed
        // before another test shows a toast.
        Device::SetToastPresenter(nullptr);
        NativePlugin::Reset();
        korbel::Utils::PluginReady = false;
    }
};

TEST_F(Toasts, FirstToastStartsThePluginAndGoesToTheLog) {
    LogCapture log;
    korbel::Utils::Toast("Not enough keys");
    EXPECT_TRUE(korbel::Utils::PluginReady);
    EXPECT_TRUE(NativePlugin::IsReady());
    EXPECT_EQ(NativePlugin::ClassName(), "com.velqor77.utilslibrary.Utils");
    EXPECT_EQ(log.Count(LogLevel::Info, "DEVICE: toast: Not enough keys"), 1);
}

TEST_F(Toasts, PresenterReplacesTheLog) {
    std::vector<std::pair<std::string, float>> shown;
    Device::SetToastPresenter([&](const std::string& m, float s) { shown.emplace_back(m, s); });
    LogCapture log;
    korbel::Utils::Toast("Thanks!");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Thanks!");
    EXPECT_GT(shown[0].second, 0.f);
    EXPECT_FALSE(log.Contains("DEVICE: toast:"));
}

TEST_F(Toasts, WithoutAnActivityNothingIsShown) {
    // the plug-in counts as started but never received an activity
    korbel::Utils::PluginReady = true;
    LogCapture log;
    korbel::Utils::Toast("lost");
    EXPECT_FALSE(log.Contains("DEVICE: toast:"));
    // handing over the activity before creating the plug-in is refused
    NativePlugin::SetActivity();
    EXPECT_FALSE(NativePlugin::IsReady());
    EXPECT_EQ(log.Count(LogLevel::Warning, "call Init first"), 1);
}

// ---- korbel::RandomPercent

TEST(RandomPercents, DrawsFollowTheWeights) {
    struct Case {
        std::vector<int> weights;
        std::vector<double> expected; // share of draws per index
    };
    // A share is the weight divided by the sum of the positive weights: {3, 0, 1} gives 3/4, 0 and
    // 1/4. A negative weight counts as zero, so {-2, 5} leaves index 1 with everything.
    const Case cases[] = {
        {{1, 1}, {0.5, 0.5}},
        {{3, 0, 1}, {0.75, 0.0, 0.25}},
        {{-2, 5}, {0.0, 1.0}},
    };
    Random::InitState(3);
    const int draws = 40000;
    for (const Case& c : cases) {
        korbel::RandomPercent picker(c.weights);
        std::vector<int> counts(c.weights.size(), 0);
        for (int i = 0; i < draws; ++i) {
            int index = picker.RandomValue();
            ASSERT_GE(index, 0);
            ASSERT_LT(index, static_cast<int>(counts.size()));
            ++counts[index];
        }
        for (size_t i = 0; i < counts.size(); ++i) {
            // An index without weight must not come up even once, so it is compared exactly and
            // not with the tolerance.
            if (c.expected[i] == 0.0)
                EXPECT_EQ(counts[i], 0) << "index " << i;
            else
                EXPECT_NEAR(counts[i] / double(draws), c.expected[i], 0.015) << "index " << i;
        }
    }
}

TEST(RandomPercents, TableRepeatsEachIndexByItsWeight) {
    // A pick is a uniform draw from this table: index 0 fills three of four places, index 1 none,
    // index 2 one.
    EXPECT_EQ(korbel::RandomPercent({3, 0, 1}).data, (std::vector<int>{0, 0, 0, 2}));
    Log::SetConsoleEnabled(false);
    LogCapture log;
    // Without a positive weight the table is empty; -1 marks that there is nothing to pick.
    EXPECT_EQ(korbel::RandomPercent({0, -1}).RandomValue(), -1);
    EXPECT_EQ(log.Count(LogLevel::Error, "no positive weight"), 1);
    Log::SetConsoleEnabled(true);
}

// ---- AINamesGenerator::Utils

using Names = AINamesGenerator::Utils;

TEST(NamesListFile, HoldsAtLeastTwoHundredDistinctNames) {
    // a fresh world is a fresh run, so the game's own file is read
    Log::SetConsoleEnabled(false);
    World world;
    const auto& names = Names::CurrentNamesList().names;
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_GE(names.size(), 200u);
    // The set drops repeats, so equal sizes prove that no name occurs twice.
    EXPECT_EQ(unique.size(), names.size());
    EXPECT_EQ(unique.count(""), 0u);
    Log::SetConsoleEnabled(true);
}

/// Points the resources at a folder of its own; the fixture's new world makes the names load again.
class NamesGenerator : public WorldTest {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("kb-names-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Texts");
        // Remembers the roots so that TearDown can restore them; tests that read the game's own
        // files depend on that.
        saved = Resources::Roots();
        Resources::SetRoots({dir});
    }
    void TearDown() override {
        Resources::SetRoots(saved);
        std::filesystem::remove_all(dir);
    }
    // Has to run before the first name lookup of a run, because a list already loaded is not read
    // again.
    void WriteList(const std::string& json) { std::ofstream(dir / "Texts" / "NamesList.json") << json; }

    std::filesystem::path dir;
    std::vector<std::filesystem::path> saved;
    // In alphabetical order, so that a sorted draw can be compared with it directly.
    const std::vector<std::string> five{"Ada", "Bix", "Cog", "Dot", "Eel"};
};

TEST_F(NamesGenerator, AllNamesAskedForComeOnceEach) {
    WriteList(R"({"names": ["Ada", "Bix", "Cog", "Dot", "Eel"]})");
    EXPECT_EQ(Names::CurrentNamesList().names, five);
    Random::InitState(5);
    std::set<std::vector<std::string>> orders;
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> drawn = Names::GetRandomNames(5);
        // Stored before the sort below, which destroys the drawn order that this set is meant to
        // compare.
        orders.insert(drawn);
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, five);
    }
    // the order is drawn, not the file's
    EXPECT_GT(orders.size(), 1u);
    EXPECT_EQ(Names::GetRandomNames(2).size(), 2u);
    EXPECT_TRUE(Names::GetRandomNames(0).empty());
}

TEST_F(NamesGenerator, AskingForTooManyNamesFails) {
    WriteList(R"({"names": ["Ada", "Bix", "Cog", "Dot", "Eel"]})");
    LogCapture log;
    // All or nothing: asking for 6 of 5 names gives none, not the five that exist.
    EXPECT_TRUE(Names::GetRandomNames(6).empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "Asking for more random names than there actually are!"), 1);
}

TEST_F(NamesGenerator, RandomNameComesFromTheList) {
    WriteList(R"({"names": ["Ada", "Bix", "Cog", "Dot", "Eel"]})");
    Random::InitState(9);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(Names::GetRandomName());
    EXPECT_EQ(seen, std::set<std::string>(five.begin(), five.end()));
}

TEST_F(NamesGenerator, MissingOrBrokenListGivesNoNames) {
    const std::string files[] = {"", "not json", R"({"other": 1})", R"({"names": []})"};
    for (const std::string& text : files) {
        std::filesystem::remove(dir / "Texts" / "NamesList.json");
        // An empty text skips the write, so after the removal above there is no file at all.
        if (!text.empty()) WriteList(text);
        // a new run loads the list again
        world.reset();
        world = std::make_unique<World>(clock);
        LogCapture log;
        EXPECT_EQ(Names::GetRandomName(), "") << text;
        EXPECT_TRUE(Names::GetRandomNames(1).empty()) << text;
        EXPECT_GE(log.Count(LogLevel::Warning, "NAMES:"), 1) << text;
    }
}

} // namespace
