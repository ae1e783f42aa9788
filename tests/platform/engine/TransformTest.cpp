#include "tests/support/WorldTest.h"

using namespace platform;

namespace {

using TransformTests = WorldTest;

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TransformTests, ChildFollowsParentPose) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = parent->AddChild("C");
    parent->GetTransform()->SetPosition({10, 0, 0});
    parent->GetTransform()->SetRotation(Quat::Euler(0, 90, 0));
    parent->GetTransform()->SetLocalScale({2, 2, 2});
    child->GetTransform()->SetLocalPosition({0, 0, 1});
    // Forward of the parent is +X after a 90 degree yaw; scale doubles the offset.
    ExpectNear(child->GetTransform()->Position(), {12, 0, 0});
    ExpectNear(child->GetTransform()->Forward(), {1, 0, 0});
    ExpectNear(parent->GetTransform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    child->GetTransform()->SetPosition({10, 4, 0});
    ExpectNear(child->GetTransform()->LocalPosition(), {0, 2, 0});
}

TEST_F(TransformTests, ReparentKeepsWorldPoseOrLocalPose) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->GetTransform()->SetPosition({0, 5, 0});
    b->GetTransform()->SetPosition({1, 1, 1});
    b->GetTransform()->SetParent(a->GetTransform(), true);
    ExpectNear(b->GetTransform()->Position(), {1, 1, 1});
    ExpectNear(b->GetTransform()->LocalPosition(), {1, -4, 1});
    EXPECT_EQ(a->ChildCount(), 1);

    GameObject* c = GameObject::Create("C");
    c->GetTransform()->SetPosition({1, 1, 1});
    c->GetTransform()->SetParent(a->GetTransform(), false);
    ExpectNear(c->GetTransform()->Position(), {1, 6, 1});

    b->GetTransform()->SetParent(nullptr);
    EXPECT_EQ(b->Parent(), nullptr);
    ExpectNear(b->GetTransform()->Position(), {1, 1, 1});
    EXPECT_EQ(a->ChildCount(), 1);
}

TEST_F(TransformTests, RefusesCyclesAndFindsByPath) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = a->AddChild("B");
    GameObject* c = b->AddChild("C");
    LogCapture log;
    a->GetTransform()->SetParent(c->GetTransform());
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_TRUE(log.Contains("descendant"));
    EXPECT_EQ(a->GetTransform()->Find("B/C"), c->GetTransform());
    EXPECT_EQ(a->GetTransform()->Find("B/X"), nullptr);
    EXPECT_EQ(c->GetTransform()->Root(), a->GetTransform());
}

TEST_F(TransformTests, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 euler;
    };
    for (Case c : {Case{{10, 20, 30}}, Case{{0, 270, 0}}, Case{{45, 0, 350}}, Case{{300, 120, 15}}}) {
        Quaternion q = Quat::Euler(c.euler);
        Quaternion back = Quat::Euler(Quat::EulerAngles(q));
        EXPECT_LT(Quat::Angle(q, back), 0.01f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
    // A yaw of 90 degrees turns forward to the right.
    ExpectNear(Quat::Euler(0, 90, 0) * Axis::forward, Axis::right);
    ExpectNear(Quat::LookRotation({0, 0, -1}) * Axis::forward, {0, 0, -1});
}

} // namespace
