/*
 * Drives a test world frame by frame and checks which callbacks components receive, in what order
 * and in which frame. Many tests attach Recorders that share one Journal, call Step, and compare
 * the tagged entries; others read counters, callback masks, handles or lookups. A journal keeps
 * growing across frames, so tests that look at a single frame clear it just before that Step.
 * Adding a component to an active object wakes it at once, while Start waits for a frame and a
 * plain Destroy is carried out by the next Step.
 */
#include "Recorder.h"
#include "tests/support/WorldTest.h"

#include <algorithm>

using namespace platform;

namespace {

using Lifecycle = WorldTest;

TEST_F(Lifecycle, RunsCreatedEnabledStartThenFramesInOrder) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>(jp, "a");
    // Created and enabled at once; started only when the next frame begins.
    EXPECT_EQ(j.calls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    // A frame of 0.02 seconds is as long as one fixed step, so FixedUpdate comes exactly once,
    // between Start and Update. Another length could give none or several and change the expected
    // list.
    Step(1, 0.02f);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update",
                                                 "a:LateUpdate"}));
}

TEST_F(Lifecycle, ComponentAddedDuringAFrameStartsOnTheNext) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    // Adds a Recorder from inside its own Update, while the world is in the middle of a frame. The
    // flag keeps it to one Recorder; without it each frame would add another.
    struct Spawner : Component {
        PLATFORM_COMPONENT(Spawner)
        std::shared_ptr<Journal> journal;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            GetGameObject()->AddComponent<Recorder>(journal, "late");
        }
    };
    auto* spawner = GameObject::Create("S")->AddComponent<Spawner>();
    spawner->journal = jp;
    Step();
    EXPECT_EQ(j.calls, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
    Step();
    // Awake and OnEnable from the first frame sit at 0 and 1, so index 2 means Start is the first
    // call of the second frame. That same frame also brings the first Update.
    EXPECT_EQ(j.IndexOf("late:Start"), 2);
    EXPECT_EQ(j.Count("late:Update"), 1);
}

TEST_F(Lifecycle, DestroyIsDeferredAndDisablesBeforeDestroying) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>(jp, "a");
    go->AddChild("Child")->AddComponent<Recorder>(jp, "child");
    // Handles turn false once their object is gone, so they can still be tested after the Step
    // that destroys it. The raw pointers go and r must not be followed by then.
    Handle<GameObject> handle(go);
    Handle<Recorder> rh(r);
    Step();
    // Drops the calls of the first frame, so the positions and counts below belong to the frame in
    // which the objects die.
    j.calls.clear();
    Destroy(go);
    // Still safe to touch for the rest of this step.
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->Name(), "A");
    Step();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(rh);
    int disabledA = j.IndexOf("a:OnDisable"), disabledChild = j.IndexOf("child:OnDisable");
    int destroyedA = j.IndexOf("a:OnDestroy"), destroyedChild = j.IndexOf("child:OnDestroy");
    ASSERT_GE(disabledA, 0);
    ASSERT_GE(disabledChild, 0);
    // The last disable must come before the first destroy, across parent and child. Disables at 4
    // and 5 with destroys at 6 and 7 pass as 5 < 6; disables at 4 and 6 with destroys at 5 and 7
    // fail as 6 < 5. A missing OnDestroy gives -1 and fails too, so it needs no check of its own.
    EXPECT_LT(std::max(disabledA, disabledChild), std::min(destroyedA, destroyedChild));
    // Destroyed during the frame: it still got that frame's updates.
    EXPECT_EQ(j.Count("a:Update"), 1);
}

TEST_F(Lifecycle, InactiveObjectsWaitForActivationBeforeWaking) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    GameObject* parent = GameObject::Create("P");
    // The parent is switched off before the child exists, so the Recorder joins a hierarchy that
    // is already inactive and does not even get Awake.
    parent->SetActive(false);
    GameObject* child = parent->AddChild("C");
    child->AddComponent<Recorder>(jp, "c");
    Step();
    EXPECT_TRUE(j.calls.empty());
    parent->SetActive(true);
    // The child wakes within the SetActive call itself; no Step is needed.
    EXPECT_EQ(j.calls, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(j.calls.back(), "c:OnDisable");
    // Switching the parent off leaves the child's own flag alone: ActiveSelf stays true while
    // ActiveInHierarchy takes the parent into account.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
}

TEST_F(Lifecycle, DisabledComponentDoesNotStartOrUpdateUntilEnabled) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>(jp, "a");
    r->SetEnabled(false); // disabled before its first frame
    Step();
    EXPECT_EQ(j.Count("a:Update"), 0);
    EXPECT_EQ(j.Count("a:Start"), 0);
    // The next Step gives Start and Update in the same frame. Awake already ran when the component
    // was added and is not repeated by enabling.
    r->SetEnabled(true);
    Step();
    EXPECT_EQ(j.Count("a:Start"), 1);
    EXPECT_EQ(j.Count("a:Update"), 1);
    EXPECT_EQ(j.Count("a:Awake"), 1);
}

TEST_F(Lifecycle, PauseAndQuitReachRunningComponents) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    GameObject::Create("A")->AddComponent<Recorder>(jp, "a");
    // No Step has run since the component was added, so the notifications reach one that is awake
    // and enabled but has not had Start.
    Application::SetPaused(true);
    Application::SetPaused(true); // no change, no second notification
    Application::SetPaused(false);
    world->Quit();
    EXPECT_EQ(j.Count("a:Pause"), 1);
    EXPECT_EQ(j.Count("a:Resume"), 1);
    EXPECT_EQ(j.Count("a:Quit"), 1);
    EXPECT_TRUE(Application::IsQuitting());
}

TEST_F(Lifecycle, GetComponentsHonourActivity) {
    struct Tagged : Component {
        PLATFORM_COMPONENT(Tagged)
        int value = 0;
    };
    GameObject* root = GameObject::Create("Root");
    GameObject* a = root->AddChild("A");
    GameObject* b = a->AddChild("B");
    // The values 1 on A and 2 on B tell which object answered a search.
    a->AddComponent<Tagged>()->value = 1;
    b->AddComponent<Tagged>()->value = 2;
    EXPECT_EQ(root->GetComponentsInChildren<Tagged>().size(), 2u);
    // The upward search begins at the object itself, so B finds its own component before A's.
    EXPECT_EQ(b->GetComponentInParent<Tagged>()->value, 2);
    b->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Tagged>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Tagged>(true).size(), 2u);
    // An inactive object is skipped; its active parent still answers.
    EXPECT_EQ(b->GetComponentInParent<Tagged>()->value, 1);
    EXPECT_EQ(b->GetComponentInParent<Tagged>(true)->value, 2);
    // The world-wide search follows the same rule: B is left out unless true is passed. Find by
    // name also passes over the inactive B.
    EXPECT_EQ(FindObjectsOfType<Tagged>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Tagged>(true).size(), 2u);
    EXPECT_EQ(GameObject::Find("A"), a);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheObject) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>(jp, "a");
    // Removed before its first frame, but AddComponent already woke it, so OnDestroy is still due
    // once.
    Destroy(r);
    Step();
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(j.Count("a:OnDestroy"), 1);
    LogCapture log;
    // Even the immediate form refuses a Transform: it logs a message and the object keeps it. The
    // capture is opened first so that it receives the message.
    DestroyImmediate(go->GetTransform());
    EXPECT_TRUE(log.Contains("Transform cannot be destroyed"));
    EXPECT_NE(go->GetTransform(), nullptr);
}

TEST_F(Lifecycle, PerStepCallsReachEveryOverrideAndSkipTheRest) {
    struct Counter : Component {
        PLATFORM_COMPONENT(Counter)
        int updates = 0;
        void Update() override { ++updates; }
    };
    struct Inheritor : Counter { // overrides nothing itself: it updates through its base
        PLATFORM_COMPONENT(Inheritor)
    };
    GameObject* go = GameObject::Create("A");
    auto* inheritor = go->AddComponent<Inheritor>();
    // The mask takes in overrides from anywhere up the class chain: Inheritor gets its Update bit
    // from Counter, while a Transform has none of the bits.
    EXPECT_EQ(inheritor->FrameCallbacks(), Component::UpdateCallback);
    EXPECT_EQ(go->GetTransform()->FrameCallbacks(), 0);
    // Built without a journal, this Recorder notes nothing; it is here for its mask.
    EXPECT_EQ(go->AddComponent<Recorder>()->FrameCallbacks(),
              Component::FixedUpdateCallback | Component::UpdateCallback | Component::LateUpdateCallback);
    Step(3, 0.02f);
    EXPECT_EQ(inheritor->updates, 3);

    // physics notifications are named the same way: only those a class (or a base) overrides
    struct Hearer : Component {
        PLATFORM_COMPONENT(Hearer)
        void OnTriggerEnter(Collider&) override {}
        void OnCollisionStay(const Collision&) override {}
    };
    struct HearerChild : Hearer {
        PLATFORM_COMPONENT(HearerChild)
        void OnCollisionExit(const Collision&) override {}
    };
    EXPECT_EQ(inheritor->ContactCallbacks(), 0);
    EXPECT_EQ(go->AddComponent<Hearer>()->ContactCallbacks(),
              Component::TriggerEnterCallback | Component::CollisionStayCallback);
    // The result is a union: two bits from Hearer plus the exit bit of the class itself.
    EXPECT_EQ(go->AddComponent<HearerChild>()->ContactCallbacks(),
              Component::TriggerEnterCallback | Component::CollisionStayCallback | Component::CollisionExitCallback);
}

TEST_F(Lifecycle, SurvivorsKeepTheirOrderAfterManyDestroys) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 100; ++i) {
        objects.push_back(GameObject::Create("R" + std::to_string(i)));
        objects.back()->AddComponent<Recorder>(jp, std::to_string(i));
    }
    Step();
    // Multiples of 5 stay: 20 survivors, 0 to 95, with four neighbours removed after each of them.
    for (int i = 0; i < 100; ++i)
        if (i % 5 != 0) Destroy(objects[static_cast<size_t>(i)]);
    Step(); // the destroyed leave the world's lists at the end of this frame
    j.calls.clear();
    Step();
    // Picks out the plain Update calls in journal order. The compared tail ":Update" is 7
    // characters with its colon, so "10:Update" is kept while "10:FixedUpdate" and "10:LateUpdate"
    // are not. The length test comes first because size() - 7 would wrap around on a shorter
    // string.
    auto updates = [&j] {
        std::vector<std::string> out;
        for (const std::string& call : j.calls)
            if (call.size() > 7 && call.compare(call.size() - 7, 7, ":Update") == 0) out.push_back(call);
        return out;
    };
    std::vector<std::string> expected;
    for (int i = 0; i < 100; i += 5)
        expected.push_back(std::to_string(i) + ":Update");
    EXPECT_EQ(updates(), expected);
    // a survivor destroyed after the lists shrank takes only itself out (not the one now in its old slot)
    Destroy(objects[10]);
    Step();
    j.calls.clear();
    Step();
    // The entry has to be found, since erasing the end iterator is undefined. 10 is a multiple of
    // 5, so it is in the list.
    expected.erase(std::find(expected.begin(), expected.end(), "10:Update"));
    EXPECT_EQ(updates(), expected);
}

TEST_F(Lifecycle, TimedDestroyWaitsForGameTime) {
    Handle<GameObject> h(GameObject::Create("Temp"));
    Destroy(h.Get(), 0.5f);
    // 0.4 seconds is short of the 0.5 second delay; the further 0.2 makes 0.6 and passes it.
    RunFor(0.4f);
    EXPECT_TRUE(h);
    RunFor(0.2f);
    EXPECT_FALSE(h);
}

} // namespace
