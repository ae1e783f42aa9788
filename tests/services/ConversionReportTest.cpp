// Conversion reports over HTTP against a local server: path, header, body, and failures that
// are logged and dropped.

#include "platform/web/Web.h"
#include "services/SDKRoot.h"
#include "services/SdkManager.h"
#include "services/TTSdk.h"
#include "tests/services/ConversionServer.h"
#include "tests/services/SdkTestWorld.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

using namespace platform;

// Runs a TTSdk adapter against a scripted host and a real HTTP server on the loopback address, so
// the tests can check what the receiving side got. Start builds the adapter and completes the
// container start; a test then sends an event or plays an ad and steps frames until the outcome
// shows in the log. Only then does it read the server's list, since the exchange takes real time
// as well as frames. A LogCapture has to exist before the action whose lines it should count.
class ConversionReportTest : public SdkTestWorld {
protected:
    /// Starts an adapter with these settings inside the host, launched with an appId, and gives
    /// it a routine host.
    TTSdk& Start(SdkSettings settings) {
        sdk = std::make_unique<TTSdk>(std::move(settings));
        LaunchOptions launch;
        launch.query = {{"appId", "attr-9"}};
        // The launch query is set before Init and the container start, so the appId is there
        // whichever of them reads it. The tests later expect this value as the callback inside the
        // report's context.
        host->SetLaunchOptions(launch);
        sdk->Init({});
        // An EXPECT is used because ASSERT macros return without a value, which a function
        // returning a reference does not allow; after a failed start the test still runs on.
        EXPECT_TRUE(host->CompleteContainerStart());
        GameObject* root = GameObject::Create("ReportHost");
        routineHost = root->AddComponent<TTbaohuoStandIn>();
        sdk->SetSilderCom(routineHost);
        return *sdk;
    }
    /// Steps frames until the log holds `count` lines with the text (or about five seconds).
    bool StepUntilLogged(const LogCapture& log, const std::string& text, int count = 1) {
        // Step moves the frame-driven work on, while the sleep gives the HTTP exchange real time:
        // 1000 rounds of 5 ms make the five seconds. The log is read before each round, so text
        // that is already there costs no frame.
        for (int i = 0; i < 1000 && log.Count(text) < count; ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Counted once more because the last round's Step may have logged the line just as the
        // loop ran out.
        return log.Count(text) >= count;
    }

    // any live component can host the report routines
    class TTbaohuoStandIn : public Component {
        PLATFORM_COMPONENT(TTbaohuoStandIn)
    };

    // Declared before sdk, so it is destroyed after it: the adapter is gone before the server
    // stops.
    ConversionServer server;
    std::unique_ptr<TTSdk> sdk;
    Component* routineHost = nullptr;
};

TEST_F(ConversionReportTest, AWatchedVideoPostsBothReportsToTheConversionPath) {
    TTSdk& tt = Start(WithBaseUrl(server.BaseUrl()));
    LogCapture log;
    // Milliseconds since the Unix epoch, taken before the ad and again after both successes are
    // logged. Each report's timestamp must fall between the two, which also catches a value in
    // seconds.
    auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    tt.PlayVideo([] {}, [] {});
    host->LastRewardedAd()->ReportClosed(true);
    ASSERT_TRUE(StepUntilLogged(log, "TTSdk: Report sent successfully. Response: ok", 2));
    auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();

    std::vector<ConversionServer::Received> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u) << "one POST per report";
    std::vector<std::string> types;
    for (const ConversionServer::Received& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/v2/conversion");
        EXPECT_EQ(request.contentType, "application/json");
        // ordered_json keeps the keys as they were sent. The plain json type would sort them to
        // context, event_type, timestamp, and the order check below would fail.
        nlohmann::ordered_json body = nlohmann::ordered_json::parse(request.body);
        std::vector<std::string> keys;
        for (const auto& item : body.items())
            keys.push_back(item.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"event_type", "context", "timestamp"}));
        EXPECT_EQ(body["context"].dump(), R"({"ad":{"callback":"attr-9"}})");
        ASSERT_TRUE(body["timestamp"].is_number_integer()) << "a plain JSON number";
        EXPECT_GE(body["timestamp"].get<int64_t>(), before);
        EXPECT_LE(body["timestamp"].get<int64_t>(), after);
        types.push_back(body["event_type"]);
    }
    // The two reports may arrive in either order, so the types are sorted before they are
    // compared.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<std::string>{"game_addiction", "lt_roi"}));
    EXPECT_EQ(log.Count("TTSdk: Sending POST to " + server.BaseUrl() + "/api/v2/conversion with data: {"), 2);
}

// The base ends in a slash and the path begins with one; plain concatenation would give
// /attribution//api/v2/conversion, which the exact comparison rejects.
TEST_F(ConversionReportTest, ABaseUrlWithATrailingSlashOrAPrefixJoinsCleanly) {
    TTSdk& tt = Start(WithBaseUrl(server.BaseUrl() + "/attribution/"));
    LogCapture log;
    tt.ReportEvent("game_addiction");
    ASSERT_TRUE(StepUntilLogged(log, "TTSdk: Report sent successfully."));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].path, "/attribution/api/v2/conversion");
}

TEST_F(ConversionReportTest, WithoutABaseUrlTheReportIsBuiltAndLoggedButNotSent) {
    TTSdk& tt = Start(SdkSettings{});
    LogCapture log;
    tt.ReportEvent("lt_roi");
    Step(10);
    // The expected text stops at the timestamp key because its value changes with every run.
    EXPECT_EQ(
        log.Count(
            "ReportEvent.jsonData:{\"event_type\":\"lt_roi\",\"context\":{\"ad\":{\"callback\":\"attr-9\"}},"
            "\"timestamp\":"),
        1);
    EXPECT_EQ(log.Count("TTSdk: report not sent: conversion base URL is not set"), 1);
    EXPECT_EQ(log.Count("ReportEvent.POST"), 0);
    EXPECT_EQ(world->RoutineCount(), 0);
    EXPECT_TRUE(server.Requests().empty());
}

// One way for a report to fail. With closedPort set, the adapter is pointed away from the server,
// so status plays no part; expectedLog is a fragment that both error lines must contain.
struct FailureCase {
    const char* name;
    int status;
    bool closedPort;
    const char* expectedLog;
};

// GoogleTest finds this overload through the argument's type and prints the case name instead of
// the struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds GetParam without bringing in a second ::testing::Test base beside the
// one the fixture already has.
class ConversionFailureTest : public ConversionReportTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConversionFailureTest, ServerErrorsAreLoggedAndDropped) {
    const FailureCase& c = GetParam();
    server.SetAnswer(c.status, "bad report");
    // port 1 on this machine: nothing listens there
    TTSdk& tt = Start(WithBaseUrl(c.closedPort ? "http://127.0.0.1:1" : server.BaseUrl()));
    LogCapture log;
    int granted = 0;
    tt.PlayVideo([&] { ++granted; }, [] {});
    host->LastRewardedAd()->ReportClosed(true);
    // Checked before any frame is stepped, so the reward callback must have run inside
    // ReportClosed.
    EXPECT_EQ(granted, 1) << "the reward does not wait on the report";
    ASSERT_TRUE(StepUntilLogged(log, "TTSdk: Error sending report: ", 2));
    EXPECT_EQ(log.Count(LogLevel::Error, c.expectedLog), 2);
    EXPECT_EQ(log.Count("TTSdk: Report sent successfully."), 0);
    // A few more frames give a retry the chance to show up, as a waiting routine or as a third
    // request.
    Step(5);
    EXPECT_EQ(world->RoutineCount(), 0) << "no retry is left waiting";
    if (!c.closedPort) {
        EXPECT_EQ(server.Requests().size(), 2u);
    }
}

// The last argument turns each case's name into the test's suffix, such as
// Failures/ConversionFailureTest.ServerErrorsAreLoggedAndDropped/Refused. GoogleTest requires
// these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Failures, ConversionFailureTest,
                         ::testing::Values(FailureCase{"ServerError", 500, false, " - Response: bad report"},
                                           FailureCase{"Refused", 403, false, " - Response: bad report"},
                                           FailureCase{"NothingListens", 200, true,
                                                       "TTSdk: Error sending report: "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConversionReportTest, AReportWithoutARoutineHostIsStillSent) {
    TTSdk& tt = Start(WithBaseUrl(server.BaseUrl()));
    // Takes back the host that Start had set, so the adapter has to warn and send without one.
    tt.SetSilderCom(nullptr);
    LogCapture log;
    tt.ReportEvent("game_addiction");
    ASSERT_TRUE(StepUntilLogged(log, "TTSdk: Report sent successfully."));
    EXPECT_EQ(log.Count(LogLevel::Warning, "TTSdk: no routine host for the report"), 1);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ConversionReportTest, TheSdkRootHostsTheReportsOfTheManagersAdapter) {
    // Start is not used here, because the manager makes its own adapter. The settings must be
    // current before the root is added, as that is what starts the manager.
    SdkSettings::SetCurrent(WithBaseUrl(server.BaseUrl()));
    GameObject::Create("SDK")->AddComponent<SDKRoot>();
    ASSERT_TRUE(host->CompleteContainerStart());
    IAdSdk* managed = SdkManager::Instance().Sdk();
    ASSERT_NE(managed, nullptr);
    EXPECT_EQ(managed->silderCom(), SDKRoot::Instance());
    LogCapture log;
    // The ad is never closed here, so one report is expected instead of the two that follow a
    // fully watched video.
    managed->PlayVideo([] {}, [] {});
    ASSERT_TRUE(StepUntilLogged(log, "TTSdk: Report sent successfully."));
    EXPECT_EQ(log.Count(LogLevel::Warning, "no routine host"), 0);
    EXPECT_EQ(server.Requests().size(), 1u);
}
