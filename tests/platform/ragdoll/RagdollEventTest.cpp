#include "platform/ragdoll/RagdollEvent.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// Subscribers change the list while the event calls them: each change shows from the right moment.
TEST(RagdollEventTest, SubscribersMayChangeTheListWhileTheyAreCalled) {
    RagdollEvent<int> event;
    std::string calls;
    int second = 0, third = 0;
    event.AddListener([&](int v) {
        calls += "a" + std::to_string(v);
        if (v == 1) {
            event.RemoveListener(third); // later in this very call: not called
            event.AddListener([&](int w) { calls += "d" + std::to_string(w); }); // from the next call on
        }
    });
    second = event.AddListener([&](int v) {
        calls += "b" + std::to_string(v);
        if (v == 2) event.RemoveListener(second); // itself
    });
    third = event.AddListener([&](int v) { calls += "c" + std::to_string(v); });
    EXPECT_EQ(event.ListenerCount(), 3);

    event.Invoke(1);
    EXPECT_EQ(calls, "a1b1");
    EXPECT_EQ(event.ListenerCount(), 3); // a, b and the new d
    event.Invoke(2);
    EXPECT_EQ(calls, "a1b1a2b2d2");
    event.Invoke(3);
    EXPECT_EQ(calls, "a1b1a2b2d2a3d3");
    EXPECT_EQ(event.ListenerCount(), 2);
}

// A call made from inside a subscriber reaches the same list, and the changes wait for the
// outermost call to end.
TEST(RagdollEventTest, NestedCallsSeeOneList) {
    RagdollEvent<int> event;
    std::string calls;
    int late = 0;
    event.AddListener([&](int v) {
        calls += "a" + std::to_string(v);
        if (v == 1) {
            late = event.AddListener([&](int w) { calls += "x" + std::to_string(w); });
            event.Invoke(2);
            event.RemoveListener(late);
        }
    });
    event.Invoke(1);
    EXPECT_EQ(calls, "a1a2");
    event.Invoke(3);
    EXPECT_EQ(calls, "a1a2a3");
    EXPECT_EQ(event.ListenerCount(), 1);
}

// HasListeners lets a caller skip building an event nobody hears; it tells the truth through
// subscribing and unsubscribing, also from inside a call.
TEST(RagdollEventTest, HasListenersFollowsSubscriptions) {
    RagdollEvent<int> event;
    EXPECT_FALSE(event.HasListeners());
    int first = event.AddListener([](int) {});
    EXPECT_TRUE(event.HasListeners());
    event.RemoveListener(first);
    EXPECT_FALSE(event.HasListeners());

    // a listener that subscribes another and leaves: someone is still there afterwards
    int calls = 0;
    int self = 0;
    self = event.AddListener([&](int) {
        event.AddListener([&](int) { ++calls; });
        event.RemoveListener(self);
    });
    event.Invoke(1);
    EXPECT_TRUE(event.HasListeners());
    EXPECT_EQ(event.ListenerCount(), 1);
    event.Invoke(2);
    EXPECT_EQ(calls, 1);
}

} // namespace
