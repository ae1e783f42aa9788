/*
 * Checks what Instantiate carries over to a copy: references between its parts, layer, tag, pose,
 * active state and plain fields. Most tests build a template, which does not wake itself, and
 * compare it with the copy, which wakes inside the Instantiate call if it is active. The last test
 * covers the handles that the references rely on, which read empty once their object is destroyed.
 */
#include "Recorder.h"
#include "tests/support/WorldTest.h"

using namespace platform;

namespace {

// Holds references in three shapes, to an object, to a component and in a vector, since each must
// be remapped. It also records how often it woke and where it stood then.
struct Linker : Component {
    PLATFORM_COMPONENT(Linker)
    Handle<GameObject> target;
    Handle<Transform> bone;
    std::vector<Handle<Linker>> peers;
    int awakeCount = 0;
    Vector3 positionAtAwake{0};
    void Awake() override {
        ++awakeCount;
        positionAtAwake = GetTransform()->Position();
    }
};

using InstantiateTests = WorldTest;

TEST_F(InstantiateTests, RemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
    GameObject* outside = GameObject::Create("Outside");
    auto tpl = GameObject::CreateTemplate("Fighter");
    GameObject* hips = tpl->AddChild("Hips");
    GameObject* head = hips->AddChild("Head");
    auto* root = tpl->AddComponent<Linker>();
    auto* headLink = head->AddComponent<Linker>();
    root->target = head;
    root->bone = hips->GetTransform();
    // One peer sits deeper in the tree and the other is the holder itself; the copy must keep
    // their order.
    root->peers = {headLink, root};
    // This object is not part of the template's tree, so the copy has no counterpart for it and
    // must keep pointing at the same one.
    headLink->target = outside;

    GameObject* copy = Instantiate(tpl.get());
    ASSERT_NE(copy, nullptr);
    auto* copyRoot = copy->GetComponent<Linker>();
    GameObject* copyHips = copy->GetTransform()->Find("Hips")->GetGameObject();
    GameObject* copyHead = copy->GetTransform()->Find("Hips/Head")->GetGameObject();
    EXPECT_EQ(copyRoot->target.Get(), copyHead);
    EXPECT_EQ(copyRoot->bone.Get(), copyHips->GetTransform());
    ASSERT_EQ(copyRoot->peers.size(), 2u);
    EXPECT_EQ(copyRoot->peers[0].Get(), copyHead->GetComponent<Linker>());
    EXPECT_EQ(copyRoot->peers[1].Get(), copyRoot);
    EXPECT_EQ(copyHead->GetComponent<Linker>()->target.Get(), outside);
    // The template itself is untouched and never woke up.
    EXPECT_EQ(root->target.Get(), head);
    EXPECT_EQ(root->awakeCount, 0);
    // No frame has run, so the copy woke during Instantiate.
    EXPECT_EQ(copyRoot->awakeCount, 1);
    EXPECT_EQ(copy->Name(), "Fighter(Clone)");
}

TEST_F(InstantiateTests, CopyOfALiveObjectIsIndependent) {
    GameObject* original = GameObject::Create("Crate");
    original->SetLayer(8);
    original->SetTag("Prop");
    original->GetTransform()->SetPosition({1, 2, 3});
    auto* link = original->AddComponent<Linker>();
    link->target = original;
    GameObject* copy = Instantiate(original);
    EXPECT_EQ(copy->Layer(), 8);
    EXPECT_EQ(copy->Tag(), "Prop");
    EXPECT_EQ(copy->GetTransform()->Position(), Vector3(1, 2, 3));
    // A reference to the object itself must follow the copy, or it would go empty when the
    // original is destroyed below.
    EXPECT_EQ(copy->GetComponent<Linker>()->target.Get(), copy);
    Handle<GameObject> copyHandle(copy);
    Destroy(original);
    Step();
    EXPECT_TRUE(copyHandle);
}

TEST_F(InstantiateTests, PoseIsSetBeforeTheCopyWakes) {
    auto tpl = GameObject::CreateTemplate("Ball");
    tpl->AddComponent<Linker>();
    GameObject* copy = Instantiate(tpl.get(), Vector3(5, 0, -2), Quat::Euler(0, 90, 0));
    auto* link = copy->GetComponent<Linker>();
    // Awake reads the position, so setting the pose after waking would leave the template's
    // position here instead.
    EXPECT_EQ(link->positionAtAwake, Vector3(5, 0, -2));
    EXPECT_NEAR(copy->GetTransform()->Forward().x, 1.f, 1e-5f);
}

TEST_F(InstantiateTests, ComponentFormReturnsTheMatchingCopy) {
    auto tpl = GameObject::CreateTemplate("T");
    tpl->AddComponent<Linker>();
    auto* second = tpl->AddComponent<Linker>();
    Linker* copied = Instantiate(second);
    ASSERT_NE(copied, nullptr);
    // Two components share a type, so a lookup by type alone would return the first; index 1
    // proves the counterpart was picked.
    EXPECT_EQ(copied->GetGameObject()->GetComponents<Linker>()[1], copied);
}

TEST_F(InstantiateTests, InactiveTemplateStaysAsleepUntilActivated) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    auto tpl = GameObject::CreateTemplate("Hidden");
    tpl->AddComponent<Recorder>(jp, "r");
    tpl->SetActive(false);
    GameObject* copy = Instantiate(tpl.get());
    // The copy inherits the inactive state. Both recorders share one journal, so the single Awake
    // counted below also shows that the template stayed asleep.
    EXPECT_TRUE(j.calls.empty());
    copy->SetActive(true);
    EXPECT_EQ(j.Count("r:Awake"), 1);
    // Plain (non-handle) fields are copied as they are.
    EXPECT_EQ(copy->GetComponent<Recorder>()->journal, jp);
}

TEST_F(InstantiateTests, HandlesReadEmptyOnceDestroyed) {
    GameObject* go = GameObject::Create("A");
    auto* link = go->AddComponent<Linker>();
    Handle<Linker> weak(link);
    Handle<Component> asBase(weak);
    EXPECT_EQ(asBase.Get(), link);
    // Takes effect within the call, so the handles are checked without a Step.
    DestroyImmediate(go);
    EXPECT_EQ(weak.Get(), nullptr);
    EXPECT_FALSE(asBase);
    EXPECT_TRUE(weak == nullptr);
}

} // namespace
