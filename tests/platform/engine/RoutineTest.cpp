/*
 * Checks when coroutines resume and what ends them. Runner's routines append a word to its log on
 * each side of a wait, and the tests advance the world with Step or RunFor and read the log. A
 * routine belongs to the component that started it, so deactivating or destroying that object ends
 * it too.
 */
#include "tests/support/WorldTest.h"

using namespace platform;

namespace {

struct Runner : Component {
    PLATFORM_COMPONENT(Runner)
    std::vector<std::string> log;
    bool flag = false;

    Routine Waits() {
        log.push_back("begin");
        co_await WaitForNextFrame{};
        log.push_back("next-frame:" + std::to_string(Time::FrameCount()));
        co_await WaitForSeconds{1.f};
        log.push_back("game-second");
        co_await WaitForSecondsRealtime{1.f};
        log.push_back("real-second");
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("flag");
    }
    Routine Child() {
        log.push_back("child-begin");
        co_await WaitForNextFrame{};
        log.push_back("child-end");
    }
    Routine Parent() {
        log.push_back("parent-begin");
        co_await Child();
        log.push_back("parent-end");
    }
    // Has no end of its own: one tick at the start and one per frame, so the log size tells how
    // many times it ran.
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await WaitForNextFrame{};
        }
    }
};

using Routines = WorldTest;

TEST_F(Routines, WaitKindsResumeAtTheRightTime) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    Step(); // started
    // Starting runs the body up to its first wait at once, so "begin" is there without a Step.
    r->StartCoroutine(r->Waits());
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));
    Step();
    ASSERT_EQ(r->log.size(), 2u);
    // The Step before the start was frame 1, so the routine resumes in frame 2.
    EXPECT_EQ(r->log[1], "next-frame:2");
    // Half time scale: one game second takes two real seconds.
    Time::SetTimeScale(0.5f);
    // 1.5 real seconds at half scale are 0.75 game seconds, too few. The next 0.6 makes 2.1 real
    // and 1.05 game seconds, which is enough.
    RunFor(1.5f, 0.05f);
    EXPECT_EQ(r->log.size(), 2u);
    RunFor(0.6f, 0.05f);
    EXPECT_EQ(r->log.back(), "game-second");
    // Real seconds ignore the time scale entirely.
    Time::SetTimeScale(0.f);
    RunFor(1.1f, 0.05f);
    EXPECT_EQ(r->log.back(), "real-second");
    // The condition is still false, so three more frames leave the routine waiting.
    Step(3);
    EXPECT_EQ(r->log.back(), "real-second");
    r->flag = true;
    Step();
    EXPECT_EQ(r->log.back(), "flag");
    EXPECT_EQ(world->RoutineCount(), 0);
}

TEST_F(Routines, AwaitingAChildRunsItToTheEnd) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->StartCoroutine(r->Parent());
    // The child also runs up to its first wait within the same call, before any frame.
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin", "child-begin"}));
    Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
}

TEST_F(Routines, EndWithTheirOwnerOrWhenItsObjectIsDeactivated) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    RoutineHandle h = r->StartCoroutine(r->Forever());
    Step(2);
    // One tick at the start plus one for each of the two frames.
    EXPECT_EQ(r->log.size(), 3u);
    r->GetGameObject()->SetActive(false);
    // Deactivation ends the routine at once, not at the next frame.
    EXPECT_FALSE(h.IsRunning());
    Step(2);
    EXPECT_EQ(r->log.size(), 3u);

    auto* r2 = GameObject::Create("R2")->AddComponent<Runner>();
    RoutineHandle h2 = r2->StartCoroutine(r2->Forever());
    Destroy(r2->GetGameObject());
    Step(3);
    EXPECT_FALSE(h2.IsRunning());
    EXPECT_EQ(world->RoutineCount(), 0);
}

TEST_F(Routines, StopAndStartOnInactiveComponent) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    RoutineHandle h = r->StartCoroutine(r->Forever());
    h.Stop();
    Step(2);
    // The single entry is the tick from the start; after Stop no frame resumes it.
    EXPECT_EQ(r->log.size(), 1u);
    r->GetGameObject()->SetActive(false);
    LogCapture log;
    RoutineHandle none = r->StartCoroutine(r->Forever());
    EXPECT_FALSE(none.IsRunning());
    EXPECT_TRUE(log.Contains("not active"));
}

} // namespace
