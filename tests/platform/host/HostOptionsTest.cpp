// The host's command-line values: launch query pairs and the desktop host settings made from them.

#include "platform/host/HostOptions.h"

#include <gtest/gtest.h>

using namespace platform;

// Each pair is split at its first '=': "url=a=b&c=d" gives the key "url" and the value "a=b&c=d".
// A value may be empty, as in "empty=".
TEST(HostOptionsTest, QueryPairsBecomeAMap) {
    HostStringMap query{{"old", "x"}};
    std::string error;
    ASSERT_TRUE(ParseLaunchQuery({"appId=abc123", "empty=", "url=a=b&c=d", "appId=later"}, query, &error))
        << error;
    EXPECT_EQ(query, (HostStringMap{{"appId", "later"}, {"empty", ""}, {"url", "a=b&c=d"}}))
        << "values keep further '=', a later key replaces an earlier one, the old map is replaced";
    // An empty list is valid and still replaces the map, so the entries from the first call go.
    // The error argument may be left out.
    ASSERT_TRUE(ParseLaunchQuery({}, query));
    EXPECT_TRUE(query.empty());
}

TEST(HostOptionsTest, MalformedPairsAreRefusedAndLeaveTheMapAlone) {
    // "appId" and "" have no '=', while "=abc" and "=" have one but no key before it.
    const char* malformed[] = {"appId", "=abc", "", "="};
    for (const char* pair : malformed) {
        HostStringMap query{{"keep", "me"}};
        std::string error;
        // The valid pair comes first on purpose: if pairs were stored while parsing, "good" would
        // already be in the map when the second one fails.
        EXPECT_FALSE(ParseLaunchQuery({"good=1", pair}, query, &error)) << pair;
        EXPECT_EQ(query, (HostStringMap{{"keep", "me"}})) << pair;
        EXPECT_EQ(error, "launch query '" + std::string(pair) + "' is not key=value");
    }
}

TEST(HostOptionsTest, OptionsFillTheDesktopSettings) {
    HostOptions options;
    options.launchScene = "021036";
    options.launchQuery = {"appId=abc"};
    options.noHost = true;
    options.adFail = true;
    options.rewardedVideoSeconds = 2.5f;
    DesktopHostSettings settings;
    ASSERT_TRUE(MakeDesktopHostSettings(options, settings));
    EXPECT_EQ(settings.launchOptions.scene, "021036");
    EXPECT_EQ(settings.launchOptions.query.at("appId"), "abc");
    EXPECT_TRUE(settings.noHost);
    EXPECT_TRUE(settings.adFail);
    EXPECT_FLOAT_EQ(settings.rewardedVideoSeconds, 2.5f);

    // Options left at their defaults must be accepted too, so a run without any switches gets
    // usable settings.
    DesktopHostSettings defaults;
    ASSERT_TRUE(MakeDesktopHostSettings(HostOptions{}, defaults));
    EXPECT_EQ(defaults.launchOptions.scene, "");
    EXPECT_FALSE(defaults.noHost);
    EXPECT_FLOAT_EQ(defaults.rewardedVideoSeconds, 5.f) << "a rewarded video runs five seconds by default";
}

TEST(HostOptionsTest, BadValuesLeaveTheSettingsUntouched) {
    struct Case {
        std::vector<std::string> query;
        float seconds;
        const char* error;
    };
    // Zero is refused along with negative lengths. Each case breaks one value and keeps the other
    // valid, so the expected message can only come from that value.
    const Case cases[] = {{{"broken"}, 5.f, "launch query 'broken' is not key=value"},
                          {{}, 0.f, "advert length must be a positive number of seconds"},
                          {{}, -1.f, "advert length must be a positive number of seconds"}};
    for (const Case& c : cases) {
        HostOptions options;
        options.launchScene = "021036";
        options.launchQuery = c.query;
        options.rewardedVideoSeconds = c.seconds;
        DesktopHostSettings settings;
        std::string error;
        EXPECT_FALSE(MakeDesktopHostSettings(options, settings, &error));
        EXPECT_EQ(error, c.error);
        // The scene was valid in each case, so finding it still empty shows that nothing is copied
        // until all values have passed.
        EXPECT_EQ(settings.launchOptions.scene, "") << "untouched";
    }
}
