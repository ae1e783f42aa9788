// How tweens end: killed with or without completing, with their target object, from inside
// their own callbacks, and what their handles and the module's misuse checks do afterwards.

#include "platform/tween/Tween.h"
#include "tests/support/WorldTest.h"

#include <vector>

using namespace platform;

namespace {

constexpr float QUARTER = 0.25f;

// A component with a value that tweens write into, like an image's fill amount.
struct Gauge : Component {
    PLATFORM_COMPONENT(Gauge)
    float fill = 0;
};

class TweenLifetimeTests : public WorldTest {
protected:
    float value = 0;
    int updates = 0;
    int completes = 0;

    TweenHandle ValueTo(float end, float seconds) {
        return Tween::To([this] { return value; }, [this](float v) { value = v; }, end, seconds)
            .SetEase(Ease::Linear)
            .OnUpdate([this] { ++updates; })
            .OnComplete([this] { ++completes; });
    }
    TweenHandle FillTo(Gauge* gauge, float end, float seconds) {
        return TweenFloat(
                   gauge, [gauge] { return gauge->fill; }, [gauge](float v) { gauge->fill = v; }, end,
                   seconds)
            .OnUpdate([this] { ++updates; })
            .OnComplete([this] { ++completes; });
    }
};

TEST_F(TweenLifetimeTests, KillStopsWhereItStandsWithoutCompleting) {
    TweenHandle tween = ValueTo(1, 1.f);
    Step(2, QUARTER);
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FLOAT_EQ(value, 0.5f);
    Step(4, QUARTER);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(updates, 2);
}

TEST_F(TweenLifetimeTests, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
    TweenHandle tween = ValueTo(1, 1.f);
    Step(1, QUARTER);
    tween.Kill(true);
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(completes, 1);
    tween.Kill(true); // already ended: nothing more happens
    Step(4, QUARTER);
    EXPECT_EQ(completes, 1);

    // still in its delay: the end is worked out from the value at the kill
    value = 10;
    ValueTo(5, 1.f).SetDelay(2.f).SetRelative().Kill(true);
    EXPECT_EQ(value, 15.f);
    EXPECT_EQ(completes, 2);

    // an endless yo-yo on its way back ends where that pass would end: the start
    value = 0;
    TweenHandle pulse = ValueTo(1, 1.f).SetLoops(-1, LoopType::Yoyo);
    Step(5, QUARTER);
    pulse.Kill(true);
    EXPECT_EQ(value, 0.f);
    EXPECT_EQ(completes, 3);
}

TEST_F(TweenLifetimeTests, DestroyedTargetEndsTheTweenSilently) {
    auto* gauge = GameObject::Create("Bar")->AddComponent<Gauge>();
    TweenHandle tween = FillTo(gauge, 1, 1.f);
    TweenHandle delayed = FillTo(gauge, 1, 1.f).SetDelay(0.5f);
    Step(1, QUARTER);
    EXPECT_TRUE(Tween::IsTweening(gauge));
    Destroy(gauge->GetGameObject()); // freed at the end of the frame
    Step(1, QUARTER);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(delayed.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
    int updatesBefore = updates;
    // the setters would write into freed memory if the tweens ran on (the sanitizer build checks)
    Step(8, QUARTER);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(completes, 0);
    tween.Kill(true);
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenLifetimeTests, TransformTweenEndsWithItsObject) {
    GameObject* box = GameObject::Create("Box");
    TweenHandle move = Tween::Move(box->GetTransform(), {0, 5, 0}, 1.f).OnComplete([this] { ++completes; });
    TweenHandle grow = Tween::Scale(box->GetTransform(), 2.f, 1.f).SetLoops(-1, LoopType::Yoyo);
    Step(1, QUARTER);
    DestroyImmediate(box);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(grow.IsActive());
    Step(8, QUARTER);
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenLifetimeTests, KillAndIsTweeningByTarget) {
    auto* a = GameObject::Create("A")->AddComponent<Gauge>();
    auto* b = GameObject::Create("B")->AddComponent<Gauge>();
    FillTo(a, 1, 1.f);
    FillTo(a, 1, 1.f).SetDelay(3.f);
    FillTo(b, 1, 1.f);
    TweenHandle unbound = ValueTo(1, 1.f);
    TweenHandle rebound = ValueTo(1, 1.f).SetTarget(a).SetTarget(nullptr);
    Step(1, QUARTER);
    EXPECT_TRUE(Tween::IsTweening(a));
    EXPECT_FALSE(Tween::IsTweening(a->GetGameObject())); // bound to the component, not its object
    EXPECT_FALSE(Tween::IsTweening(nullptr));

    EXPECT_EQ(Tween::Kill(a), 2);
    EXPECT_FALSE(Tween::IsTweening(a));
    EXPECT_TRUE(Tween::IsTweening(b));
    EXPECT_TRUE(unbound.IsActive());
    EXPECT_TRUE(rebound.IsActive());
    EXPECT_EQ(completes, 0);

    EXPECT_EQ(Tween::Kill(b, true), 1);
    EXPECT_EQ(b->fill, 1.f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tween::Kill(b), 0);
}

TEST_F(TweenLifetimeTests, UpdateCallbackCanKillItsOwnTweenAndStartAnother) {
    // a charge that turns into a run-down once it passes 0.95
    value = 0.5f;
    TweenHandle charge, runDown;
    int runDownUpdates = 0;
    charge = ValueTo(1, 0.5f).SetEase(Ease::OutQuad).OnUpdate([&] {
        if (value < 0.95f) return;
        value = 1;
        charge.Kill();
        runDown = Tween::To([&] { return value; }, [&](float v) { value = v; }, 0, 1.f)
                      .SetEase(Ease::Linear)
                      .OnUpdate([&] { ++runDownUpdates; });
    });
    while (!runDown.IsActive())
        Step();
    EXPECT_FALSE(charge.IsActive());
    EXPECT_EQ(completes, 0);
    // the new tween first moves on the next frame
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(runDownUpdates, 0);
    Step(2, QUARTER);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(runDownUpdates, 2);
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenLifetimeTests, CompleteCallbackCanChainAndKillOtherTweens) {
    float later = 0;
    TweenHandle victim;
    TweenHandle next;
    ValueTo(1, 0.25f).OnComplete([&] {
        ++completes;
        victim.Kill(); // made after this tween: it does not move on this frame
        next = Tween::To([&] { return value; }, [&](float v) { value = v; }, 3, 0.5f).SetEase(Ease::Linear);
    });
    victim = Tween::To([&] { return later; }, [&](float v) { later = v; }, 1, 1.f);
    Step(1, QUARTER);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(later, 0.f);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_TRUE(next.IsActive());
    Step(2, QUARTER);
    EXPECT_EQ(value, 3.f);
    EXPECT_EQ(later, 0.f);
}

TEST_F(TweenLifetimeTests, CallbacksMayKillEverythingOrReplaceThemselves) {
    int replaced = 0;
    TweenHandle self;
    self = ValueTo(1, 1.f).OnUpdate([&] {
        // the running callback drops itself; what it captured must survive until it returns
        self.OnUpdate([&] { ++replaced; });
        ++updates;
    });
    TweenHandle other = ValueTo(1, 1.f).OnUpdate([&] {
        if (replaced > 0) Tween::KillAll(true);
    });
    Step(1, QUARTER);
    EXPECT_EQ(updates, 1);
    Step(1, QUARTER);
    EXPECT_EQ(replaced, 1);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(completes, 2); // both completed by KillAll(true)
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenLifetimeTests, HandlesStaySafeAfterTheTweenAndTheWorldAreGone) {
    TweenHandle done = ValueTo(1, 0.25f);
    Step(1, QUARTER);
    EXPECT_FALSE(done.IsActive());
    EXPECT_FALSE(done.IsPlaying());
    EXPECT_FALSE(done);
    EXPECT_EQ(done.Elapsed(), 0.f);
    // settings on an ended tween are ignored
    done.SetDelay(1).SetEase(Ease::InQuad).SetLoops(3).OnComplete([this] { ++completes; }).Kill(true);
    EXPECT_EQ(completes, 1);

    TweenHandle running = ValueTo(1, 10.f);
    TweenHandle empty;
    Step();
    world.reset();
    EXPECT_FALSE(running.IsActive());
    running.Kill(true);
    empty.Kill(true);
    empty.Pause();
    EXPECT_EQ(completes, 1); // tearing the world down completes nothing
    EXPECT_EQ(Tween::Kill(nullptr), 0);
    EXPECT_FALSE(Tween::IsTweening(nullptr));
}

TEST_F(TweenLifetimeTests, MisuseIsLoggedAndSurvived) {
    LogCapture log;
    EXPECT_FALSE(Tween::To(
                     std::function<float()>(), [](float) {}, 1, 1.f)
                     .IsActive());
    EXPECT_EQ(log.Count(LogLevel::Error, "TWEEN: To needs a getter and a setter"), 1);
    EXPECT_FALSE(Tween::Move(nullptr, {1, 1, 1}, 1.f).IsActive());
    EXPECT_EQ(log.Count(LogLevel::Error, "TWEEN: Move got no transform"), 1);

    TweenHandle negative = ValueTo(2, -1.f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "TWEEN: To got a duration of -1"), 1);
    Step();
    EXPECT_EQ(value, 2.f); // treated as an instant tween

    TweenHandle started = ValueTo(3, 1.f);
    Step();
    started.SetDelay(1).SetRelative().From();
    EXPECT_EQ(log.Count(LogLevel::Warning, "TWEEN: SetDelay on a tween that has already started"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "TWEEN: SetRelative after From() or after the tween started"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "TWEEN: From() on a tween that has already started"), 1);
    RunFor(1.f);
    EXPECT_EQ(value, 3.f);

    world.reset();
    EXPECT_FALSE(Tween::DelayedCall(1, [] {}).IsActive());
    EXPECT_EQ(log.Count(LogLevel::Error, "TWEEN: DelayedCall needs a running world"), 1);
}

} // namespace
