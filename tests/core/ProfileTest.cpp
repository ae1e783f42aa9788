/*
 * Follows the player's record between memory and a key-value store opened in a temporary
 * directory. Setters change the record, post an event and mark it dirty; the next frame writes it,
 * while pausing or quitting writes without waiting. Loading fills in defaults for whatever is
 * absent or unreadable. The settings switches keep their own keys in the same store, and the
 * constants at the end are loaded lazily from resources, with no world running.
 */
#include "core/EventManager.h"
#include "core/GameConst.h"
#include "core/Profile.h"
#include "core/UserSettings.h"
#include "platform/store/Store.h"
#include "tests/support/WorldTest.h"

#include <unistd.h>

#include <fstream>

using namespace platform;

namespace {

class ProfileTests : public WorldTest {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run in parallel out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("kb-profile-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same name may have left behind.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Application::SetPersistentDataPath(dir.string());
        Store::Open(dir / "prefs.db");
    }
    void TearDown() override {
        // The database is closed first because its file lies in the directory about to be removed.
        Store::Close();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(ProfileTests, FirstStartHasDefaultsAndWarnsOnce) {
    LogCapture log;
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->Coins(), 0);
    EXPECT_EQ(p->Gem(), 0);
    EXPECT_EQ(p->Level(), 1);
    EXPECT_EQ(p->KeyAmount(), 0);
    EXPECT_EQ(p->PlayerName(), "Player");
    EXPECT_TRUE(p->FirstOpen());
    EXPECT_TRUE(p->Initialized);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Init game data!"), 1);
    // Compares the exact text, so adding, renaming or reordering a field of the record changes
    // this result.
    EXPECT_EQ(JsonUtility::ToJson(p->data), R"({"vip":false,"firstOpen":true,"rateShowed":false,"coins":0,"gem":0,"level":1,"keyAmount":0,"playerName":"Player"})");
}

TEST_F(ProfileTests, TwoWritesInAFramePostTwiceAndStoreOnceNextFrame) {
    Profile* p = Profile::Instance();
    int posts = 0;
    auto* owner = GameObject::Create("Listener");
    EventManager::Instance()->AddListener(GameEvent::OnCoinChange,
                                          EventManager::OnEvent(owner, "count", [&](GameEvent, Component* sender, const std::any&) {
                                              ++posts;
                                              EXPECT_EQ(sender, p);
                                          }));
    Step(); // the profile starts
    p->SetCoins(10);
    p->SetCoins(10); // the same value still posts and marks dirty
    EXPECT_EQ(posts, 2);
    // The setters have only marked the record dirty; nothing is stored until a frame runs.
    EXPECT_FALSE(Store::HasKey(Profile::SAVE_NAME));
    Step();
    EXPECT_NE(Store::GetString(Profile::SAVE_NAME).find(R"("coins":10)"), std::string::npos);
    EXPECT_FALSE(p->needSave);
}

TEST_F(ProfileTests, PauseWritesAtOnceAndQuitWritesFirstOpenFalse) {
    Profile* p = Profile::Instance();
    p->SetGem(3);
    Application::SetPaused(true);
    // No step comes between, so the pause itself must have written the record.
    EXPECT_NE(Store::GetString(Profile::SAVE_NAME).find(R"("gem":3)"), std::string::npos);
    Application::SetPaused(false);
    // Quitting clears the first-open flag and keeps the other values, such as the gems set above.
    world->Quit();
    auto saved = JsonUtility::FromJson<UserData>(Store::GetString(Profile::SAVE_NAME));
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->firstOpen);
    EXPECT_EQ(saved->gem, 3);
}

TEST_F(ProfileTests, StoredRecordsLoadWithDefaultsForMissingOrBrokenData) {
    struct Case {
        const char* stored;
        int32_t coins;
        const char* name;
    };
    // Covers a partial record, text that is not JSON, and one field of the wrong type. In the last
    // case only the coins fall back to 0, while the name beside them is still read.
    for (Case c : {Case{R"({"coins":42,"level":7})", 42, "Player"}, Case{"{not json", 0, "Player"},
                   Case{R"({"playerName":"Bonk","coins":"many"})", 0, "Bonk"}}) {
        Store::SetString(Profile::SAVE_NAME, c.stored);
        Profile* p = Profile::Instance();
        // Init reads the record just stored and must also reset fields it lacks: the 42 coins of
        // the first case may not survive into the second.
        p->Init();
        EXPECT_EQ(p->Coins(), c.coins) << c.stored;
        EXPECT_EQ(p->PlayerName(), c.name) << c.stored;
    }
}

TEST_F(ProfileTests, ClearUserDataRemovesEveryStoredKeyAndTheFile) {
    Profile::Instance()->SaveData();
    Store::SetString("OutfitItem_SAVE_DATA", "{}");
    UserSettings::Instance()->SetSoundOn(false);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is cleared.
    std::ofstream(dir / "user.dat") << "old";
    Profile::ClearUserData();
    EXPECT_TRUE(Store::Keys().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "user.dat"));
    // With its key gone, the switch falls back to on, although it was turned off above.
    EXPECT_TRUE(UserSettings::Instance()->SoundOn());
}

TEST_F(ProfileTests, SettingsSwitchesReadStoredIntegers) {
    UserSettings* s = UserSettings::Instance();
    EXPECT_TRUE(s->SoundOn());
    s->SetSoundOn(false);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Store::GetInt("SoundOn", -1), 0);
    EXPECT_FALSE(s->SoundOn());
    Store::SetInt("SoundOn", 5);
    EXPECT_TRUE(s->SoundOn());
    // A negative number reads as off, while the 5 above reads as on, so the test is not simply for
    // non-zero.
    Store::SetInt("MusicOn", -1);
    EXPECT_FALSE(s->MusicOn());
    EXPECT_FLOAT_EQ(s->LevelListPosition(), 1.f);
    s->SetLevelListPosition(0.25f);
    EXPECT_FLOAT_EQ(s->LevelListPosition(), 0.25f);
}

TEST(GameConstTests, LoadsOnceAndFallsBackToZeros) {
    GameConst::Unload();
    // The counter keeps running across unloads, so the check is relative to its value here.
    int before = GameConst::LoadCount();
    GameConst& first = GameConst::Data();
    EXPECT_EQ(&GameConst::Data(), &first);
    EXPECT_EQ(GameConst::LoadCount(), before + 1);
    EXPECT_EQ(first.characterLayer, 8); // the shipped asset
    auto roots = Resources::Roots();
    // The roots are shared by the whole process; they are put back below, and the last Unload
    // drops the zeros so that later tests load the real asset.
    Resources::SetRoots({"/nonexistent"});
    GameConst::Unload();
    EXPECT_EQ(GameConst::Data().characterLayer, 0);
    EXPECT_EQ(GameConst::Data().UILayer, 0);
    Resources::SetRoots(roots);
    GameConst::Unload();
}

} // namespace
