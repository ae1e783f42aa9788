#include "tests/support/WorldTest.h"

#include <cstring>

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

// World poses are kept between queries: every way a pose above can change must show below.
TEST_F(TransformTests, WorldPosesFollowEveryChangeAbove) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = a->AddChild("B");
    GameObject* c = b->AddChild("C");
    b->GetTransform()->SetLocalPosition({0, 1, 0});
    c->GetTransform()->SetLocalPosition({0, 0, 1});
    ExpectNear(c->GetTransform()->Position(), {0, 1, 1}); // worked out and kept

    a->GetTransform()->SetPosition({5, 0, 0}); // the root moves
    ExpectNear(c->GetTransform()->Position(), {5, 1, 1});
    b->GetTransform()->SetLocalRotation(Quat::Euler(0, 90, 0)); // the middle turns
    ExpectNear(c->GetTransform()->Position(), {6, 1, 0});
    ExpectNear(c->GetTransform()->Forward(), {1, 0, 0});
    a->GetTransform()->SetLocalScale({2, 2, 2}); // the root grows
    ExpectNear(c->GetTransform()->Position(), {7, 2, 0});
    ExpectNear(c->GetTransform()->LossyScale(), {2, 2, 2});
    a->GetTransform()->SetLocalEulerAngles({0, 180, 0});
    ExpectNear(c->GetTransform()->Position(), {3, 2, 0});

    // a new parent, keeping the local pose: the world pose comes from the new parent
    GameObject* d = GameObject::Create("D");
    d->GetTransform()->SetPosition({0, 10, 0});
    c->GetTransform()->SetParent(d->GetTransform(), false);
    ExpectNear(c->GetTransform()->Position(), {0, 10, 1});
    ExpectNear(c->GetTransform()->LossyScale(), {1, 1, 1});

    // a copy placed elsewhere works out its own pose, and so do its children
    ExpectNear(b->GetTransform()->Position(), {5, 2, 0});
    GameObject* e = b->AddChild("E");
    ExpectNear(e->GetTransform()->Position(), {5, 2, 0});
    GameObject* copy = Instantiate(b, Vector3(-3, 0, 0), Quaternion(1, 0, 0, 0));
    ExpectNear(copy->GetTransform()->Position(), {-3, 0, 0});
    ExpectNear(copy->GetTransform()->GetChild(0)->Position(), {-3, 0, 0});
    ExpectNear(e->GetTransform()->Position(), {5, 2, 0});

    // an object adopted from elsewhere takes its new parent's pose
    auto orphan = GameObject::CreateTemplate("F");
    orphan->GetTransform()->SetLocalPosition({0, 0, 2});
    GameObject* g = orphan->AddChild("G");
    ExpectNear(g->GetTransform()->Position(), {0, 0, 2});
    d->AdoptChild(std::move(orphan));
    ExpectNear(g->GetTransform()->Position(), {0, 10, 2});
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

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// World poses are glm's product of the local matrices, parent first, and glm's product of the
// rotations, to the last bit: skeletons driven by them replay identically on every build.
TEST_F(TransformTests, WorldPosesAreTheProductOfTheLocalPosesExactly) {
    struct Level {
        Vector3 position;
        Vector3 euler;
        Vector3 scale;
    };
    const Level levels[] = {
        {{3.25f, 0.f, -7.5f}, {0, 137, 0}, {1, 1, 1}},     // a walking root
        {{0.f, 0.9f, 0.f}, {12, -3, 0.5f}, {1, 1, 1}},     // hips
        {{-0.28f, 0.22f, 0.f}, {0, 0, 0}, {1, 1, 1}},      // at rest: zero terms keep their signs
        {{0.f, -0.26f, 0.f}, {-95, 40, 170}, {2, 0.5f, -1}}, // scaled, mirrored
        {{1e-3f, -0.f, 4.f}, {180, 0, 0}, {1, 1, 1}},
    };
    GameObject* object = GameObject::Create("L0");
    Matrix4x4 matrix(1.f), parentMatrix(1.f);
    Quaternion rotation(1, 0, 0, 0);
    for (size_t i = 0; i < std::size(levels); ++i) {
        if (i > 0) object = object->AddChild("L" + std::to_string(i));
        Transform* t = object->GetTransform();
        t->SetLocalPosition(levels[i].position);
        t->SetLocalEulerAngles(levels[i].euler);
        t->SetLocalScale(levels[i].scale);
        // the reference: translate * rotate * scale, multiplied onto the parent's
        Matrix4x4 local = glm::mat4_cast(t->LocalRotation());
        for (int c = 0; c < 3; ++c)
            local[c] *= levels[i].scale[c];
        local[3] = Vector4(levels[i].position, 1.f);
        parentMatrix = matrix;
        matrix = i == 0 ? local : matrix * local;
        rotation = i == 0 ? t->LocalRotation() : glm::normalize(rotation * t->LocalRotation());
    }
    const Transform* leaf = object->GetTransform();
    const Vector3 point(0.3f, -0.05f, 0.12f);
    const Quaternion offset = glm::normalize(Quaternion(0.9f, 0.1f, -0.2f, 0.3f));
    EXPECT_TRUE(SameBits(leaf->LocalToWorldMatrix(), matrix));
    EXPECT_TRUE(SameBits(leaf->Rotation(), rotation));
    EXPECT_TRUE(SameBits(leaf->TransformPoint(point), Vector3(matrix * Vector4(point, 1.f))));
    EXPECT_TRUE(SameBits(leaf->Position(), Vector3(parentMatrix * Vector4(levels[4].position, 1.f))));
    Vector3 posePosition;
    Quaternion poseRotation;
    leaf->TransformPose(point, offset, posePosition, poseRotation);
    EXPECT_TRUE(SameBits(posePosition, Vector3(matrix * Vector4(point, 1.f))));
    EXPECT_TRUE(SameBits(poseRotation, glm::normalize(rotation * offset)));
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
