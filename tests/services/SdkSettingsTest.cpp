// The SDK settings file and the conversion address made from it.

#include "services/SdkSettings.h"
#include "tests/support/WorldTest.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace platform;

// Checks how SDK settings are loaded from a JSON file, replaced as the current settings, and
// turned into the conversion address. Each fixture test works in a scratch folder named after the
// process id, wiped before and after, where Write puts one sdk.json and hands its path to Load.
// The current settings and the data folder are process-wide, so the test that changes them also
// restores them. The address rules need no file and run as a plain table.
class SdkSettingsTest : public WorldTest {
protected:
    SdkSettingsTest() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~SdkSettingsTest() override { std::filesystem::remove_all(dir); }
    std::filesystem::path Write(const std::string& text) {
        std::filesystem::path file = dir / "sdk.json";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a caller loads it.
        std::ofstream(file) << text;
        return file;
    }
    // Declared after the constructor, yet initialized before its body runs, so the path is ready
    // when the folder is wiped.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("knockabout-sdk-settings-" + std::to_string(::getpid()));
};

TEST_F(SdkSettingsTest, FieldsInTheFileReplaceDefaultsAndMissingOnesKeepThem) {
    SdkSettings settings = SdkSettings::Load(
        Write(R"({"conversionBaseUrl":"https://ads.example","interstitialAdUnitId":"abc"})"));
    EXPECT_EQ(settings.conversionBaseUrl, "https://ads.example");
    EXPECT_EQ(settings.interstitialAdUnitId, "abc");
    // Compared with a default-constructed object, so a change of the default value does not break
    // the test.
    EXPECT_EQ(settings.rewardedVideoAdUnitId, SdkSettings{}.rewardedVideoAdUnitId);
}

TEST_F(SdkSettingsTest, AMissingOrBrokenFileGivesDefaults) {
    LogCapture log;
    SdkSettings missing = SdkSettings::Load(dir / "none.json");
    EXPECT_TRUE(missing.conversionBaseUrl.empty());
    SdkSettings broken = SdkSettings::Load(Write("{not json"));
    EXPECT_TRUE(broken.conversionBaseUrl.empty());
    // The capture spans both loads, so a count of one also shows that the missing file does not
    // log this warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "is not a JSON object, using defaults"), 1);
}

TEST_F(SdkSettingsTest, CurrentIsReadFromTheDataFolderUnlessSet) {
    std::string saved = Application::PersistentDataPath();
    Application::SetPersistentDataPath(dir.string());
    Write(R"({"conversionBaseUrl":"https://from.file"})");
    EXPECT_EQ(SdkSettings::DefaultPath(), dir / "sdk.json");
    SdkSettings::SetCurrent(SdkSettings::Load(SdkSettings::DefaultPath()));
    EXPECT_EQ(SdkSettings::Current().conversionBaseUrl, "https://from.file");
    SdkSettings overridden = SdkSettings::Current();
    overridden.conversionBaseUrl = "https://from.command.line";
    SdkSettings::SetCurrent(overridden);
    EXPECT_EQ(SdkSettings::Current().conversionBaseUrl, "https://from.command.line");
    // Back to defaults, because the current settings outlive this test.
    SdkSettings::SetCurrent(SdkSettings{});
    Application::SetPersistentDataPath(saved);
}

TEST_F(SdkSettingsTest, TheCommandLineReplacesTheFilesBaseUrlOnlyWhenGiven) {
    std::filesystem::path file =
        Write(R"({"conversionBaseUrl":"https://from.file","rewardedVideoAdUnitId":"rv"})");
    EXPECT_EQ(SdkSettings::Load(file, std::nullopt).conversionBaseUrl, "https://from.file");
    SdkSettings overridden = SdkSettings::Load(file, std::string("https://from.command.line"));
    EXPECT_EQ(overridden.conversionBaseUrl, "https://from.command.line");
    EXPECT_EQ(overridden.rewardedVideoAdUnitId, "rv") << "the rest still comes from the file";
    // An empty string is a given value, unlike nullopt, so it replaces the file's address instead
    // of falling back to it.
    EXPECT_EQ(SdkSettings::Load(file, std::string()).conversionBaseUrl, "")
        << "an empty URL turns reports off";
}

TEST(SdkSettingsUrl, TheConversionAddressIsTheBasePlusTheFixedPath) {
    struct Case {
        const char* base;
        const char* expected;
    };
    // A trailing slash on the base is not doubled. Other schemes, a missing scheme, a missing host
    // and a base with a query all give an empty address.
    const Case cases[] = {
        {"https://ads.example", "https://ads.example/api/v2/conversion"},
        {"https://ads.example/", "https://ads.example/api/v2/conversion"},
        {"http://127.0.0.1:8080/x", "http://127.0.0.1:8080/x/api/v2/conversion"},
        {"", ""},
        {"ftp://ads.example", ""},
        {"ads.example", ""},
        {"https://", ""},
        {"https://ads.example/?to=elsewhere", ""},
    };
    for (const Case& c : cases) {
        SdkSettings settings;
        settings.conversionBaseUrl = c.base;
        std::string why;
        EXPECT_EQ(settings.ConversionUrl(&why), c.expected) << c.base;
        EXPECT_EQ(why.empty(), std::string(c.expected).size() > 0) << c.base << ": " << why;
    }
}
