// How tweens move over time: ends, easing, delays, loops, relative and from tweens, pausing,
// game time against real time, and delayed calls.

#include "platform/tween/Tween.h"
#include "tests/support/WorldTest.h"

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

// Quarter-second frames add up exactly in binary, so times and values can be compared exactly.
constexpr float QUARTER = 0.25f;

// The lambdas made in ValueTo capture this, so a test and its tweens share these fields. A test
// may set value before the tween reads its start, and must reset the counters itself when it runs
// several tweens in turn.
class TweenTimelineTests : public WorldTest {
protected:
    float value = 0;
    int updates = 0;
    int completes = 0;

    // No ease is set here, so a test that expects evenly spaced values in between chains
    // SetEase(Ease::Linear) before its first Step.
    TweenHandle ValueTo(float end, float seconds) {
        return Tween::To([this] { return value; }, [this](float v) { value = v; }, end, seconds)
            .OnUpdate([this] { ++updates; })
            .OnComplete([this] { ++completes; });
    }
};

TEST_F(TweenTimelineTests, ReachesTheEndValueExactlyAtItsDurationAndCompletesOnce) {
    // Neither 0.1 nor 0.7 is exact in binary, so start plus difference could round to a neighbour
    // of 0.7f. The exact comparison below therefore needs the last frame to land on the end value
    // itself.
    value = 0.1f;
    TweenHandle tween = ValueTo(0.7f, 1.f);
    Step(59); // sixty frames of 1/60 s make the second
    EXPECT_TRUE(tween.IsActive());
    // Out-quad is nearly flat here: 59/60 of the time gives 1 - (1/60)², so value is about
    // 0.69983, close to the end but still below it.
    EXPECT_LT(value, 0.7f);
    EXPECT_EQ(completes, 0);
    Step(1);
    EXPECT_EQ(value, 0.7f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 60);
    EXPECT_FALSE(tween.IsActive());
    Step(10);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 60);
}

TEST_F(TweenTimelineTests, EndsOnTheFrameItsTimeRunsOutDespiteFloatRounding) {
    // fifty steps of 0.02f sum to slightly less than one second
    ValueTo(1.f, 1.f);
    // 49 frames reach only 0.98 s. The fiftieth has to finish the tween although the summed time
    // falls just short; a bare comparison with the duration would keep it alive for one more
    // frame.
    Step(49, 0.02f);
    EXPECT_EQ(completes, 0);
    Step(1, 0.02f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(value, 1.f);
}

TEST_F(TweenTimelineTests, DefaultEaseIsOutQuad) {
    ValueTo(1.f, 1.f);
    Step(2, QUARTER);
    EXPECT_FLOAT_EQ(value, 0.75f); // half the time, three quarters of the way
}

TEST_F(TweenTimelineTests, EaseShapesTheValueBetweenStartAndEnd) {
    value = 2;
    ValueTo(6, 1.f).SetEase(Ease::InQuad);
    Step(2, QUARTER);
    EXPECT_FLOAT_EQ(value, 3.f); // 2 + 4 × 0.5²
}

TEST_F(TweenTimelineTests, DelayHoldsTheTweenAndItsStartIsReadWhenTheDelayEnds) {
    // The half-second delay takes two frames. While it runs the tween counts as playing, but
    // Elapsed stays at 0 and no update is reported, because the delay is not part of the tween's
    // own time.
    TweenHandle tween = ValueTo(10, 1.f).SetDelay(0.5f).SetEase(Ease::Linear);
    Step(1, QUARTER);
    EXPECT_EQ(value, 0.f);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_EQ(tween.Elapsed(), 0.f);
    value = 6;        // changed during the delay: the tween starts from here
    Step(1, QUARTER); // the delay ends with nothing of the frame left over
    EXPECT_EQ(value, 6.f);
    Step(1, QUARTER);
    // A quarter of the way from 6 to 10 is 7. A start read at creation, when value was 0, would
    // give 2.5 here.
    EXPECT_FLOAT_EQ(value, 7.f);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.25f);
    Step(3, QUARTER);
    EXPECT_EQ(value, 10.f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTimelineTests, PartOfAFrameLeftAfterTheDelayPlaysTheTween) {
    // The first frame brings 0.25 s, of which the delay uses 0.125. The other 0.125 s goes into
    // the tween, so linear easing gives 0.125; dropping the remainder would leave value at 0.
    ValueTo(1, 1.f).SetDelay(0.125f).SetEase(Ease::Linear);
    Step(1, QUARTER);
    EXPECT_FLOAT_EQ(value, 0.125f);
}

TEST_F(TweenTimelineTests, YoyoLoopsGoBackAndCompleteAfterTheLastPass) {
    // The loop count is the number of passes, not of extra repeats: two passes of 1 s are out and
    // back, eight frames in all. The pass counter goes up at the turn, while OnComplete waits for
    // the second pass.
    TweenHandle tween = ValueTo(1, 1.f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    Step(4, QUARTER);
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(tween.CompletedLoops(), 1);
    Step(1, QUARTER);
    EXPECT_FLOAT_EQ(value, 0.75f); // on the way back
    Step(2, QUARTER);
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_EQ(completes, 0);
    Step(1, QUARTER);
    EXPECT_EQ(value, 0.f); // two passes: back at the start
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTimelineTests, OddYoyoAndRestartLoopsEndAtTheEndValue) {
    struct Case {
        LoopType type;
        int loops;
        float atOneAndAQuarter; // value 1.25 s in
    };
    // At 1.25 s both cases are a quarter into their second pass. Yoyo runs it backwards, 1 - 0.25
    // = 0.75, and restart begins again from 0, giving 0.25. The third pass runs forwards in both,
    // so both finish at 1.
    for (Case c : {Case{LoopType::Yoyo, 3, 0.75f}, Case{LoopType::Restart, 3, 0.25f}}) {
        SCOPED_TRACE(c.type == LoopType::Yoyo ? "yoyo" : "restart");
        // Both cases run on the same fixture, and each tween reads its start from value, so the
        // first case's end of 1 must be cleared away.
        value = 0;
        completes = 0;
        ValueTo(1, 1.f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        Step(5, QUARTER);
        EXPECT_FLOAT_EQ(value, c.atOneAndAQuarter);
        // Eleven frames make 2.75 s, still inside the third pass; the twelfth reaches 3 s and
        // completes it.
        Step(6, QUARTER);
        EXPECT_EQ(completes, 0);
        Step(1, QUARTER);
        EXPECT_EQ(value, 1.f);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTimelineTests, InfiniteLoopsNeverComplete) {
    // A pass of 0.35 s takes 21 frames, so 600 frames hold 28 whole passes and 12 frames of the
    // next. One frame moves value by 1/21, about 0.048, which is why the limits below leave 0.05
    // at either end.
    TweenHandle tween = ValueTo(1, 0.35f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    float low = 1, high = 0;
    for (int i = 0; i < 600; ++i) { // ten seconds
        Step();
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_EQ(completes, 0);
    EXPECT_LT(low, 0.05f);
    EXPECT_GT(high, 0.95f);
    EXPECT_EQ(tween.CompletedLoops(), 28); // 10 s / 0.35 s
}

TEST_F(TweenTimelineTests, RelativeEndIsAnOffsetFromTheStart) {
    value = 5;
    ValueTo(2, 0.5f).SetRelative();
    Step(2, QUARTER);
    EXPECT_EQ(value, 7.f);
}

TEST_F(TweenTimelineTests, FromRunsFromTheGivenValueBackToTheCurrentOne) {
    value = 5;
    // From swaps the ends: the given 0 becomes the start and the current 5 the end. It writes the
    // start straight away, so no frame shows the old value before the tween begins.
    ValueTo(0, 0.5f).From();
    EXPECT_EQ(value, 0.f); // shown at once
    Step(2, QUARTER);
    EXPECT_EQ(value, 5.f);

    value = 5;
    // SetRelative has to come before From, since From settles both ends. The offset gives 5 + 2 =
    // 7 as the start, and the tween runs back to 5.
    ValueTo(2, 0.5f).SetRelative().From();
    EXPECT_EQ(value, 7.f);
    Step(2, QUARTER);
    EXPECT_EQ(value, 5.f);
}

TEST_F(TweenTimelineTests, PauseHoldsTheTweenUntilPlay) {
    TweenHandle tween = ValueTo(1, 1.f).SetEase(Ease::Linear);
    Step(1, QUARTER);
    // The four paused frames last as long as the whole tween, yet add nothing to Elapsed. One
    // frame before the pause and three after it make up the full second.
    tween.Pause();
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    Step(4, QUARTER);
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.25f);
    tween.Play();
    Step(3, QUARTER);
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTimelineTests, ZeroDurationJumpsToTheEndOnTheNextFrame) {
    // Even an instant tween writes nothing when it is made. Its value and its OnComplete both wait
    // for the next frame, so callers can still chain settings.
    ValueTo(3, 0.f);
    EXPECT_EQ(value, 0.f);
    Step();
    EXPECT_EQ(value, 3.f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTimelineTests, VectorColourAndTransformTweensLandOnTheirEnds) {
    Vector2 v2{0, 0};
    Color colour = Color::white;
    GameObject* parent = GameObject::Create("Parent");
    // The parent's offset makes the child's world and local positions differ, so a Move that wrote
    // the local position by mistake would end at world x = 10.
    parent->GetTransform()->SetPosition({10, 0, 0});
    Transform* child = parent->AddChild("Child")->GetTransform();
    Transform* other = GameObject::Create("Other")->GetTransform();

    Tween::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{2, -4}, 1.f).SetEase(Ease::Linear);
    Tween::To([&] { return colour; }, [&](Color c) { colour = c; }, Color::clear, 1.f).SetEase(Ease::Linear);
    Tween::Move(child, {0, 2, 0}, 1.f);
    Tween::Scale(child, 3.f, 1.f);
    Tween::LocalMove(other, {1, 0, 4}, 1.f);
    Step(2, QUARTER);
    EXPECT_FLOAT_EQ(v2.y, -2.f);
    EXPECT_FLOAT_EQ(colour.r, 0.5f);
    EXPECT_FLOAT_EQ(colour.a, 0.5f);
    // Move and Scale bind themselves to the transform without SetTarget. Both run on the same
    // child, so IsTweening turns false only after both have ended.
    EXPECT_TRUE(Tween::IsTweening(child));
    Step(2, QUARTER);
    EXPECT_EQ(v2, (Vector2{2, -4}));
    EXPECT_EQ(colour, Color::clear);
    EXPECT_EQ(child->LocalScale(), Vector3(3.f));
    EXPECT_EQ(other->LocalPosition(), (Vector3{1, 0, 4}));
    // a world move under a parent: the local position makes up the difference
    EXPECT_NEAR(glm::length(child->Position() - Vector3{0, 2, 0}), 0.f, 1e-5f);
    EXPECT_NEAR(glm::length(child->LocalPosition() - Vector3{-10, 2, 0}), 0.f, 1e-5f);
    EXPECT_FALSE(Tween::IsTweening(child));
}

TEST_F(TweenTimelineTests, RealTimeTweenRunsWhileGameTimeIsStopped) {
    float gameValue = 0, realValue = 0;
    Tween::To([&] { return gameValue; }, [&](float v) { gameValue = v; }, 1, 1.f);
    TweenHandle real =
        Tween::To([&] { return realValue; }, [&](float v) { realValue = v; }, 1, 1.f).SetUpdate(true);
    // The scale changes after both tweens exist, so it must be applied frame by frame. Step still
    // passes real time, and four frames complete the real-time tween while the other stays at its
    // start.
    Time::SetTimeScale(0);
    Step(4, QUARTER);
    EXPECT_EQ(realValue, 1.f);
    EXPECT_FALSE(real.IsActive());
    EXPECT_EQ(gameValue, 0.f);
    Time::SetTimeScale(0.5f);
    Step(2, QUARTER);
    // Two frames at half speed give t = 0.25, and out-quad gives 0.25 × (2 - 0.25) = 0.4375.
    EXPECT_FLOAT_EQ(gameValue, 0.4375f); // a quarter second of game time, out-quad
}

TEST_F(TweenTimelineTests, DelayedCallCountsGameOrRealTime) {
    int gameCalls = 0, realCalls = 0;
    Tween::DelayedCall(1.f, [&] { ++gameCalls; });
    TweenHandle real = Tween::DelayedCall(
        1.f, [&] { ++realCalls; }, true);
    // Each frame now adds 0.25 s of real time but 0.125 s of game time, so the real call is due on
    // the fourth frame and the game call on the eighth. The eight frames after that show that
    // neither repeats.
    Time::SetTimeScale(0.5f); // slow motion: game time runs at half speed
    Step(3, QUARTER);
    EXPECT_EQ(realCalls, 0);
    EXPECT_TRUE(real.IsActive());
    Step(1, QUARTER);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(gameCalls, 0);
    Step(3, QUARTER);
    EXPECT_EQ(gameCalls, 0);
    Step(1, QUARTER);
    EXPECT_EQ(gameCalls, 1);
    Step(8, QUARTER);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(gameCalls, 1);
}

TEST_F(TweenTimelineTests, DelayedCallCanBeCancelledOrCalledAtOnce) {
    // The callbacks add different amounts, so the sum tells which of them ran: 10 means only the
    // hurried one, 11 would mean both.
    int calls = 0;
    TweenHandle cancelled = Tween::DelayedCall(
        5.f, [&] { calls += 1; }, true);
    TweenHandle hurried = Tween::DelayedCall(
        5.f, [&] { calls += 10; }, true);
    Step();
    cancelled.Kill();
    hurried.Kill(true);
    EXPECT_EQ(calls, 10);
    // Six seconds pass both original deadlines, so a call that was still queued would show up in
    // the sum.
    RunFor(6.f);
    EXPECT_EQ(calls, 10);
}

TEST_F(TweenTimelineTests, TweensUpdateInCreationOrder) {
    std::vector<int> order;
    for (int id : {1, 2, 3})
        Tween::Virtual(0, 1, 1.f, nullptr).OnUpdate([&order, id] { order.push_back(id); });
    // Killed before its first frame, from the middle of the list: its neighbours must keep their
    // order and 4 must never appear.
    TweenHandle killed = Tween::Virtual(0, 1, 1.f, nullptr).OnUpdate([&order] { order.push_back(4); });
    Tween::Virtual(0, 1, 1.f, nullptr).OnUpdate([&order] { order.push_back(5); });
    killed.Kill();
    Step(2);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 5, 1, 2, 3, 5}));
}

TEST_F(TweenTimelineTests, VirtualTweenHandsEachValueToItsCallback) {
    std::vector<float> seen;
    // The callback first runs after a frame has passed, so 1000 itself is not reported. Each
    // quarter second adds 100 × 0.25 = 25.
    Tween::Virtual(1000, 1100, 1.f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Step(4, QUARTER);
    EXPECT_EQ(seen, (std::vector<float>{1025, 1050, 1075, 1100}));
}

} // namespace
