// The SDK layer's service: the install's device id, and one Douyin adapter started once.

#include "services/SdkManager.h"
#include "services/TTSdk.h"
#include "tests/services/SdkTestWorld.h"

#include <filesystem>
#include <regex>
#include <set>
#include <unistd.h>

using namespace platform;

namespace {
// Covers the manager's start: a stored device id is reused, a missing one is made and saved, and a
// repeated start keeps the same adapter. IsGuid checks only the shape, lower-case hex digits in
// groups of 8-4-4-4-12, so the version and variant digits get their own test at the end.
bool IsGuid(const std::string& text) {
    static const std::regex GUID("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    return std::regex_match(text, GUID);
}
} // namespace

class SdkManagerTest : public SdkTestWorld {};

TEST_F(SdkManagerTest, DeviceIdIsMadeOnceStoredAtOnceAndKeptOnTheNextStart) {
    // The process id keeps test processes running at the same time out of each other's database.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("knockabout-sdk-device-id-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(Store::Open(dir / "prefs.db"));

    LogCapture log;
    SdkManager& first = SdkManager::Instance();
    EXPECT_TRUE(first.GetDeviceId().empty()) << "no id before the manager starts";
    first.InitializeManager();
    std::string id = first.GetDeviceId();
    EXPECT_TRUE(IsGuid(id)) << id;
    EXPECT_EQ(Store::GetString("deviceId"), id);
    EXPECT_FALSE(Store::HasUnsavedChanges()) << "the new id is flushed to disk at once";
    EXPECT_EQ(log.Count("Device ID: " + id), 1);
    EXPECT_EQ(log.Count("Attempting to initialize Douyin (TT) SDK."), 1);
    Store::Close();

    // the next start of the game: a new run, the same database
    Host::Set(std::make_unique<ScriptedHost>());
    // The old world is destroyed before the new one is built; a plain assignment would construct
    // the second while the first was still alive.
    world.reset();
    world = std::make_unique<World>(clock);
    ASSERT_TRUE(Store::Open(dir / "prefs.db"));
    // Cleared so that the count of one below can only come from the second start.
    log.Clear();
    SdkManager& second = SdkManager::Instance();
    EXPECT_FALSE(second.IsInitialized()) << "a new run starts with a fresh manager";
    second.InitializeManager();
    EXPECT_EQ(second.GetDeviceId(), id);
    EXPECT_EQ(log.Count("Device ID: " + id), 1);
    Store::Close();
    std::filesystem::remove_all(dir);
}

TEST_F(SdkManagerTest, AStoredIdIsUsedAsItIs) {
    // Deliberately not a GUID: a stored value is taken without checking its form.
    Store::SetString("deviceId", "kept-id");
    SdkManager::Instance().InitializeManager();
    EXPECT_EQ(SdkManager::Instance().GetDeviceId(), "kept-id");
    EXPECT_EQ(Store::GetString("deviceId"), "kept-id");
}

TEST_F(SdkManagerTest, InitializingTwiceMakesOneAdapterAndStartsItOnce) {
    LogCapture log;
    SdkManager& manager = SdkManager::Instance();
    EXPECT_EQ(manager.Sdk(), nullptr);
    manager.InitializeManager();
    IAdSdk* sdk = manager.Sdk();
    manager.InitializeManager();
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_EQ(manager.Sdk(), sdk);
    // Confirms the concrete type that the static_cast at the end of this test relies on.
    EXPECT_NE(dynamic_cast<TTSdk*>(sdk), nullptr);
    EXPECT_EQ(manager.SdkChannel(), "Douyin");
    EXPECT_EQ(host->CallCount("StartContainer"), 1);
    EXPECT_EQ(log.Count("TTSdk: Initializing Pangle SDK..."), 1);

    EXPECT_TRUE(host->CompleteContainerStart());
    EXPECT_EQ(log.Count("SdkManager: Douyin SDK initialized successfully via TTSdk."), 1);
    EXPECT_TRUE(static_cast<TTSdk*>(sdk)->IsInitialized());
}

TEST(SdkManagerGuid, IsALowerCaseVersionFourGuidAndNeverRepeats) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string guid = SdkManager::NewGuid();
        ASSERT_TRUE(IsGuid(guid)) << guid;
        // The groups of 8 and 4 digits and their two hyphens fill indexes 0 to 13, so 14 opens the
        // third group; four digits and a hyphen later, 19 opens the fourth.
        EXPECT_EQ(guid[14], '4') << "version 4";
        EXPECT_NE(std::string("89ab").find(guid[19]), std::string::npos) << "RFC 4122 variant";
        seen.insert(guid);
    }
    // A set drops duplicates, so 200 entries mean that no two GUIDs were equal.
    EXPECT_EQ(seen.size(), 200u);
}
