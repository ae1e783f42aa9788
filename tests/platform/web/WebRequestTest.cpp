// Web requests against a local server: answers, failures, the size cap, header checks, and
// that frames and routines keep going while a request is on the wire.

#include "platform/web/Web.h"
#include "tests/platform/web/TestServer.h"
#include "tests/support/WorldTest.h"

#include <chrono>
#include <thread>

using namespace platform;

// The server is a member here while the world belongs to the base, so normal destruction would
// take the server first; resetting the world in the destructor turns that order round.
class WebRequestTest : public WorldTest {
protected:
    // the world (and the connections its client keeps open) goes before the server
    ~WebRequestTest() override { world.reset(); }

    /// Steps frames (sleeping a little between them, as a real frame would) until the
    /// condition holds or a few real seconds pass; returns whether it held.
    bool StepUntil(const std::function<bool()>& condition, double seconds = 5) {
        // Measured on the steady clock in real time, because the answer comes from another thread
        // and doesn't depend on how many frames have run.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline and before a step, so one that already holds
        // costs no frame.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // Answers are handed over while frames run; without stepping, a sent request would not
            // be seen to end.
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    /// Sends and steps until the request ends.
    void SendAndFinish(WebRequest& request) {
        request.Send();
        // A failed ASSERT leaves only this helper, so the calling test still goes on to its own
        // checks.
        ASSERT_TRUE(StepUntil([&] { return request.IsDone(); })) << "no answer from " << request.Url();
    }

    TestServer server;
};

TEST_F(WebRequestTest, GetSendsHeadersAndReadsTheAnswer) {
    WebRequest request = WebRequest::Get(server.Url("/echo"));
    EXPECT_TRUE(request.SetRequestHeader("X-Test", "hello"));
    int calls = 0;
    request.Send([&](const WebRequest& done) {
        ++calls;
        EXPECT_TRUE(done.IsDone());
        EXPECT_EQ(done.Data(), request.Data()) << "the callback gets the same request";
    });
    // The local server may answer very quickly, but the callback has to wait for a later frame, so
    // code after Send can rely on running first.
    EXPECT_EQ(calls, 0) << "the callback never runs inside Send";
    ASSERT_TRUE(StepUntil([&] { return request.IsDone(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(request.Result(), WebResult::Success);
    EXPECT_EQ(request.ResponseCode(), 200);
    // The fields are method, X-Test, Content-Type and body. The last two are empty for this GET,
    // hence the two bars at the end.
    EXPECT_EQ(request.Text(), "GET|hello||");
    EXPECT_EQ(request.Error(), "");
    // The server sends the name as "Content-Type"; the lookup ignores case.
    EXPECT_EQ(request.ResponseHeader("content-type"), "text/plain");
    // A few more frames give a repeated call the chance to show up.
    Step(3);
    EXPECT_EQ(calls, 1) << "the callback runs once";
}

TEST_F(WebRequestTest, PostSendsTheRawBodyWithItsContentType) {
    const std::string json = R"({"event_type":"lt_roi","context":{"ad":{"callback":""}},"timestamp":1})";
    WebRequest request = WebRequest::Post(server.Url("/echo"), json);
    request.SetRequestHeader("Content-Type", "application/json");
    request.SetRequestHeader("X-Test", "report");
    SendAndFinish(request);
    EXPECT_EQ(request.Result(), WebResult::Success);
    // The body must come back byte for byte, with nothing escaped or reformatted on the way.
    EXPECT_EQ(request.Text(), "POST|report|application/json|" + json);
}

TEST_F(WebRequestTest, PostWithoutContentTypeGoesOutAsOctetStream) {
    // The length has to be given, as the zero byte would otherwise end the string after "a". The
    // four bytes are a, 0, b and 0xff.
    std::string body("a\0b\xff", 4); // raw bytes, not text
    WebRequest request = WebRequest::Post(server.Url("/echo"), body);
    SendAndFinish(request);
    EXPECT_EQ(request.Text(), "POST||application/octet-stream|" + body);
}

TEST_F(WebRequestTest, RedirectsAreFollowed) {
    WebRequest request = WebRequest::Get(server.Url("/moved"));
    SendAndFinish(request);
    EXPECT_EQ(request.Result(), WebResult::Success);
    // The code is that of the final answer, not of the redirect, and the text proves that /echo
    // was reached.
    EXPECT_EQ(request.ResponseCode(), 200);
    EXPECT_EQ(request.Text(), "GET|||");
}

TEST_F(WebRequestTest, ErrorStatusIsAProtocolErrorThatKeepsTheAnswer) {
    WebRequest request = WebRequest::Get(server.Url("/missing"));
    SendAndFinish(request);
    EXPECT_EQ(request.Result(), WebResult::ProtocolError);
    EXPECT_EQ(request.ResponseCode(), 404);
    // For an error status the message is the status line, while the body sent by the server stays
    // readable through Text.
    EXPECT_EQ(request.Error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(request.Text(), "no such page");
}

TEST_F(WebRequestTest, NothingListeningIsAConnectionError) {
    WebRequest request = WebRequest::Get(TestServer::ClosedUrl());
    SendAndFinish(request);
    EXPECT_EQ(request.Result(), WebResult::ConnectionError);
    // No HTTP answer arrived, so there is no status code and it stays 0.
    EXPECT_EQ(request.ResponseCode(), 0);
    EXPECT_NE(request.Error().find("Couldn't connect"), std::string::npos) << request.Error();
}

TEST_F(WebRequestTest, AServerSlowerThanTheTimeoutIsAConnectionError) {
    WebRequest request = WebRequest::Get(server.Url("/hold"));
    EXPECT_FLOAT_EQ(request.TimeoutSeconds(), 10.f) << "the default timeout";
    // Far below the 5 s for which /hold keeps its answer, so the timeout is what ends the request.
    request.SetTimeoutSeconds(0.2f);
    auto start = std::chrono::steady_clock::now();
    SendAndFinish(request);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(request.Result(), WebResult::ConnectionError);
    EXPECT_NE(request.Error().find("Timeout"), std::string::npos) << request.Error();
    // The limit lies between the two possible endings, 0.2 s and 5 s, with room for a slow
    // machine.
    EXPECT_LT(took, 4.0) << "gave up at the timeout, not when the server answered";
}

// The route and the byte count are joined into the path, for example "/size/1048576".
struct SizeCase {
    const char* route;
    size_t bytes;
    WebResult expected;
};

// The fixture already brings in the test base class through WorldTest; WithParamInterface adds the
// parameter without a second copy of it, which TestWithParam would cause.
class WebSizeCapTest : public WebRequestTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WebSizeCapTest, AnswersOverTheCapAreRefused) {
    const SizeCase& c = GetParam();
    WebRequest request = WebRequest::Get(server.Url(std::string(c.route) + std::to_string(c.bytes)));
    EXPECT_EQ(request.MaxResponseBytes(), 1024u * 1024u) << "the default cap is one MiB";
    SendAndFinish(request);
    EXPECT_EQ(request.Result(), c.expected) << request.Error();
    if (c.expected == WebResult::Success) {
        EXPECT_EQ(request.Text().size(), c.bytes);
    } else {
        // A refused answer leaves nothing behind, not even the bytes that had arrived before the
        // cap was passed.
        EXPECT_EQ(request.Text(), "");
        EXPECT_EQ(request.Error(), "answer larger than 1048576 bytes");
    }
}

constexpr size_t MIB = 1024 * 1024;
// The cap is inclusive: exactly one MiB passes and one byte more is refused. A /size answer
// announces its length up front, while a /chunked one has to be counted as it arrives.
INSTANTIATE_TEST_SUITE_P(Sizes, WebSizeCapTest,
                         ::testing::Values(SizeCase{"/size/", MIB, WebResult::Success},
                                           SizeCase{"/size/", MIB + 1, WebResult::DataProcessingError},
                                           SizeCase{"/chunked/", MIB, WebResult::Success},
                                           SizeCase{"/chunked/", MIB + 1, WebResult::DataProcessingError},
                                           SizeCase{"/chunked/", 3 * MIB, WebResult::DataProcessingError}),
                         [](const auto& info) {
                             // The character after the slash tells the routes apart. Together with
                             // the byte count it gives unique names of letters and digits, such as
                             // "Sized1048576", as test names require.
                             return std::string(info.param.route[1] == 's' ? "Sized" : "Chunked") +
                                    std::to_string(info.param.bytes);
                         });

TEST_F(WebRequestTest, ASmallerCapAppliesToThatRequest) {
    WebRequest request = WebRequest::Get(server.Url("/size/100"));
    // One byte less than the answer, so the same route that passes under the default cap is
    // refused here.
    request.SetMaxResponseBytes(99);
    SendAndFinish(request);
    EXPECT_EQ(request.Result(), WebResult::DataProcessingError);
}

TEST_F(WebRequestTest, HeadersThatCouldInjectOthersAreRefused) {
    struct Case {
        std::string name, value;
    };
    // A line break in a name or value would end the header and begin another one. The zero byte
    // needs the explicit length of 11: "a", the zero and the nine characters of "X-Evil: 1".
    const Case refused[] = {{"X-Test", "a\r\nX-Evil: 1"},
                            {"X-Test", "a\nX-Evil: 1"},
                            {"X-Test\r\nX-Evil", "1"},
                            {"X-Evil: 1\r\nX-Test", "a"},
                            {"", "a"},
                            {"X-Test", std::string("a\0X-Evil: 1", 11)},
                            {"X-Bad:Name", "a"}};
    WebRequest request = WebRequest::Get(server.Url("/echo"));
    LogCapture log;
    for (const Case& c : refused)
        EXPECT_FALSE(request.SetRequestHeader(c.name, c.value)) << c.name;
    // One warning for each of the seven entries above.
    EXPECT_EQ(log.Count(LogLevel::Warning, "WEB: refused request header"), 7);
    SendAndFinish(request);
    // Refusing a header doesn't spoil the request; it goes out without it.
    EXPECT_EQ(request.Result(), WebResult::Success);
    EXPECT_EQ(server.LastEchoHeaders().find("X-Evil"), std::string::npos) << server.LastEchoHeaders();
    // Nothing is trimmed and sent after all: since each X-Test value was refused, the name doesn't
    // arrive either.
    EXPECT_EQ(server.LastEchoHeaders().find("X-Test"), std::string::npos);
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsAddressesAreFetched) {
    // Besides other schemes, the list has an address without a scheme, one without a host and an
    // empty one.
    const char* refused[] = {"file:///etc/passwd", "ftp://127.0.0.1/x", "127.0.0.1/echo",
                             "gopher://x",         "http://",           ""};
    for (const char* url : refused) {
        WebRequest request = WebRequest::Get(url);
        int calls = 0;
        request.Send([&](const WebRequest&) { ++calls; });
        EXPECT_EQ(calls, 0) << "not inside Send: " << url;
        // A refused address ends like any other request, through the callback on the next frame,
        // so callers need no special path for it.
        Step();
        EXPECT_EQ(calls, 1) << url;
        EXPECT_EQ(request.Result(), WebResult::ConnectionError) << url;
        EXPECT_NE(request.Error().find("only http and https"), std::string::npos) << request.Error();
    }
    // the scheme is read without regard to case
    WebRequest upper = WebRequest::Get("HTTP://127.0.0.1" + server.Url("/echo").substr(16));
    SendAndFinish(upper);
    EXPECT_EQ(upper.Result(), WebResult::Success) << upper.Error();
}

// The addresses are taken by value because the routine runs on after the call that made it has
// returned. The list is only pointed to and must outlive the routine.
Routine FetchTwice(std::string first, std::string second, std::vector<std::string>* seen) {
    WebRequest a = WebRequest::Get(first);
    a.Send();
    // Suspends the routine, not the thread, until the request has ended; the result may be read
    // from here on.
    co_await a.Wait();
    seen->push_back(std::string(WebResultName(a.Result())) + ":" + a.Text());
    WebRequest b = WebRequest::Get(second);
    b.Send();
    co_await b.Wait();
    seen->push_back(std::string(WebResultName(b.Result())) + ":" + b.Text());
}

TEST_F(WebRequestTest, ARoutineWaitsForEachAnswerInTurn) {
    std::vector<std::string> seen;
    RoutineHandle routine =
        world->StartRoutine(nullptr, FetchTwice(server.Url("/echo"), server.Url("/missing"), &seen));
    EXPECT_TRUE(seen.empty()) << "the routine waits for the first answer";
    ASSERT_TRUE(StepUntil([&] { return !routine.IsRunning(); }));
    // The order shows that the second request began after the first had ended. A 404 also resumes
    // the routine, with its body at hand.
    EXPECT_EQ(seen, (std::vector<std::string>{"Success:GET|||", "ProtocolError:no such page"}));
}

Routine WaitUnsent(bool* resumed) {
    WebRequest never = WebRequest::Get("http://127.0.0.1/");
    // No answer can ever come for this one, so waiting has to give up by itself or the routine
    // would be stuck for good.
    co_await never.Wait();
    *resumed = true;
}

TEST_F(WebRequestTest, WaitingOnARequestThatWasNeverSentDoesNotHang) {
    LogCapture log;
    bool resumed = false;
    world->StartRoutine(nullptr, WaitUnsent(&resumed));
    // A single frame must be enough.
    Step();
    EXPECT_TRUE(resumed);
    EXPECT_EQ(log.Count(LogLevel::Warning, "WEB: waiting on a request that was not sent"), 1);
}

TEST_F(WebRequestTest, ACallbackCanSendTheNextRequest) {
    std::vector<std::string> texts;
    // Declared outside the callback so that the second request lives on after the callback
    // returns.
    WebRequest second;
    WebRequest first = WebRequest::Post(server.Url("/echo"), "one");
    first.Send([&](const WebRequest& done) {
        texts.push_back(done.Text());
        second = WebRequest::Post(server.Url("/echo"), "two");
        // Sent from inside the first request's callback, so the client has to accept a new request
        // while it is still reporting a finished one.
        second.Send([&](const WebRequest& next) { texts.push_back(next.Text()); });
    });
    ASSERT_TRUE(StepUntil([&] { return texts.size() == 2; }));
    EXPECT_EQ(texts, (std::vector<std::string>{"POST||application/octet-stream|one",
                                               "POST||application/octet-stream|two"}));
}

TEST_F(WebRequestTest, FramesKeepRunningWhileTheServerHoldsTheAnswer) {
    WebRequest request = WebRequest::Get(server.Url("/hold"));
    request.Send();
    int64_t startFrame = Time::FrameCount();
    for (int i = 0; i < 30; ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Each Step counts as one frame, so a Send or a Step that waited for the server would hold up
    // this loop.
    EXPECT_EQ(Time::FrameCount() - startFrame, 30);
    EXPECT_FALSE(request.IsDone()) << "thirty frames ran while the answer was held";
    EXPECT_EQ(world->GetSystem<WebSystem>().Client().PendingCount(), 1);
    // Without this the server would hold on for 5 s, which is also how long StepUntil waits by
    // default.
    server.Release();
    ASSERT_TRUE(StepUntil([&] { return request.IsDone(); }));
    EXPECT_EQ(request.Text(), "late");
    EXPECT_EQ(world->GetSystem<WebSystem>().Client().PendingCount(), 0);
}

TEST_F(WebRequestTest, AbortEndsTheRequestWithoutItsCallback) {
    WebRequest request = WebRequest::Get(server.Url("/hold"));
    int calls = 0;
    request.Send([&](const WebRequest&) { ++calls; });
    // Gives the request a few frames to get under way, so that the abort meets one already in
    // progress.
    Step(3);
    request.Abort();
    // The request ends inside Abort itself, without waiting for a frame.
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Result(), WebResult::ConnectionError);
    EXPECT_EQ(request.Error(), "Request aborted");
    // Later frames must neither call back nor bring the request to life again.
    Step(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(world->GetSystem<WebSystem>().Client().PendingCount(), 0);
}

TEST_F(WebRequestTest, ARequestIsSentOnceAndFixedOnceSent) {
    WebRequest request = WebRequest::Get(server.Url("/echo"));
    LogCapture log;
    request.Send();
    // The second call is ignored with a warning; the first goes on undisturbed.
    request.Send();
    EXPECT_FALSE(request.SetRequestHeader("X-Test", "late"));
    request.SetTimeoutSeconds(1);
    // The setter has no effect after Send, so the default of 10 s remains.
    EXPECT_FLOAT_EQ(request.TimeoutSeconds(), 10.f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "already sent"), 1);
    // One for the header and one for the timeout.
    EXPECT_EQ(log.Count(LogLevel::Warning, "after Send is ignored"), 2);
    ASSERT_TRUE(StepUntil([&] { return request.IsDone(); }));
    // The empty second field shows that the late X-Test value was not sent.
    EXPECT_EQ(request.Text(), "GET|||");
}

TEST_F(WebRequestTest, ManyRequestsRunSideBySide) {
    // four at once: the test server's listen backlog is five, and a dropped connection attempt
    // would only come back after the one-second retry
    std::vector<WebRequest> requests;
    for (int i = 0; i < 4; ++i) {
        requests.push_back(WebRequest::Post(server.Url("/echo"), "n" + std::to_string(i)));
        // Adding the next element may relocate requests that are already sent, so a request has to
        // stay usable after such a move.
        requests.back().Send();
    }
    ASSERT_TRUE(StepUntil(
        [&] { return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r.IsDone(); }); }));
    // The answers may arrive in any order; comparing by index shows that each request got its own.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(requests[i].Text(), "POST||application/octet-stream|n" + std::to_string(i));
}

// Uses plain TEST, since a fixture would create the very world that has to be absent.
TEST(WebRequestNoWorld, SendWithoutAWorldFailsAtOnce) {
    // Keeps the expected error off the console; the capture still counts it.
    Log::SetConsoleEnabled(false);
    LogCapture log;
    WebRequest request = WebRequest::Get("http://127.0.0.1/");
    request.Send();
    // Without a world no frame will come to report a failure later, so the request ends inside
    // Send.
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Result(), WebResult::ConnectionError);
    EXPECT_EQ(log.Count(LogLevel::Error, "WEB: Send with no world"), 1);
    // A request made without an address has nothing to send: Send leaves it as it was, neither
    // failed nor done.
    WebRequest empty;
    empty.Send();
    EXPECT_FALSE(empty.IsDone());
    // The console switch is shared by the whole program, so it is turned back on for the tests
    // that follow.
    Log::SetConsoleEnabled(true);
}
