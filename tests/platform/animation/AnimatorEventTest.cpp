/*
 * Checks when clip events reach their receivers: an event fires when a frame's step crosses its
 * time, in time order and once for each pass of the clip. All tests but the loop-point one build
 * their rig with MakeEventRig, whose listener appends names to a list, then advance time and
 * compare that list. Listeners are added before the first step, because even an event at time 0
 * waits for a step to fire.
 */
#include "AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using animtest::AnimatorFixture;
using animtest::YawClip;

namespace {

// A component on the animator's object that records the events it receives.
class EventRecorder final : public Component, public AnimationEventReceiver {
    PLATFORM_COMPONENT(EventRecorder)
    void OnAnimationEvent(const std::string& name) override { received.push_back(name); }
    std::vector<std::string> received;
};

class AnimatorEventTest : public AnimatorFixture {
protected:
    // One state playing a 1 s clip with events "a" at 0.25 and "b" at 0.75.
    void MakeEventRig(bool loop) {
        auto clip = YawClip("Clip", "Head", 0, 90, 1.f, loop);
        clip->AddEvent("a", 0.25f);
        clip->AddEvent("b", 0.75f);
        auto c = std::make_shared<AnimatorController>();
        c->AddState(0, "S", clip);
        MakeRig(c);
        animator->AddEventListener([this](const std::string& name) { events.push_back(name); });
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events)
            n += e == name;
        return n;
    }
    std::vector<std::string> events;
};

TEST_F(AnimatorEventTest, EachEventFiresOncePerPassOfALoop) {
    MakeEventRig(true);
    RunFor(1.f);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b"}));
    RunFor(9.f); // ten passes at 60 frames a second, each crossing counted once
    EXPECT_EQ(Count("a"), 10);
    EXPECT_EQ(Count("b"), 10);
}

TEST_F(AnimatorEventTest, EventAtTheLoopPointFiresOnEntryAndEveryWrap) {
    auto clip = YawClip("Clip", "Head", 0, 90, 0.5f, true);
    clip->AddEvent("start", 0);
    auto c = std::make_shared<AnimatorController>();
    c->AddState(0, "S", clip);
    MakeRig(c);
    animator->AddEventListener([this](const std::string& name) { events.push_back(name); });
    Step(1, 0.1f);
    EXPECT_EQ(Count("start"), 1); // entering the state at time 0
    Step(5, 0.1f);                // past 0.5: the first wrap
    EXPECT_EQ(Count("start"), 2);
    Step(5, 0.1f);
    EXPECT_EQ(Count("start"), 3);
}

TEST_F(AnimatorEventTest, ALongFrameFiresEveryCrossingInTimeOrder) {
    // Raises the frame-time cap so that the 3.5 s step is not cut short.
    Time::SetMaximumDeltaTime(10);
    MakeEventRig(true);
    Step(1, 3.5f);
    // Three full passes give "a" and "b" each; the fourth gets past 0.25 but stops short of 0.75.
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "a", "b", "a", "b", "a"}));
    Step(1, 0.2f); // 3.5 -> 3.7: nothing new
    EXPECT_EQ(events.size(), 7u);
}

TEST_F(AnimatorEventTest, ANonLoopingClipFiresOnceEvenOnALongFrame) {
    Time::SetMaximumDeltaTime(10);
    MakeEventRig(false);
    Step(1, 5.f);
    Step(10, 0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b"}));
    // Playing the state again rewinds it, so half a second reaches "a" at 0.25 but not "b" at
    // 0.75.
    animator->Play("S");
    Step(1, 0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(AnimatorEventTest, HoursOfLoopingKeepTimeSmallAndEventsExact) {
    MakeEventRig(true);
    Step();
    events.clear();
    // The 1500 whole passes in the start time fire nothing and are dropped, leaving 0.7. The next
    // 0.1 s crosses only "b" at 0.75, and NormalizedTime then reads 0.8, not 1500.8.
    animator->Play("S", 0, 1500.7f); // as after 25 minutes of this 1 s loop
    Step(1, 0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"b"}));
    EXPECT_NEAR(animator->NormalizedTime(), 0.8f, 1e-3f);
    RunFor(1.f);
    EXPECT_EQ(events, (std::vector<std::string>{"b", "a", "b"}));
}

TEST_F(AnimatorEventTest, NoEventsWhileTimeIsFrozen) {
    MakeEventRig(true);
    Time::SetTimeScale(0);
    RunFor(3.f);
    EXPECT_TRUE(events.empty());
}

TEST_F(AnimatorEventTest, ReceiversOnTheObjectAndListenersBothGetEvents) {
    MakeEventRig(true);
    auto* recorder = root->AddComponent<EventRecorder>();
    int removable =
        animator->AddEventListener([](const std::string&) { FAIL() << "removed listener called"; });
    animator->RemoveEventListener(removable);
    // a listener that removes itself inside the call is called once
    int selfRemoving = 0;
    // Declared before the call because the listener captures it by reference and reads it only
    // when an event arrives, after the real id has been stored.
    int id = 0;
    id = animator->AddEventListener([&](const std::string&) {
        ++selfRemoving;
        animator->RemoveEventListener(id);
    });
    RunFor(1.f);
    EXPECT_EQ(recorder->received, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b"}));
    // Two events fire in this second, so a count of 1 shows that the removal took effect before
    // "b", without costing the other listeners either event.
    EXPECT_EQ(selfRemoving, 1);
}

} // namespace
