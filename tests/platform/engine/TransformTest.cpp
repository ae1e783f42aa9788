#include "tests/support/WorldTest.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>
#include <vector>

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

// Children that leave, die or are copied away take their world poses with them, and those
// left behind still follow their parent.
TEST_F(TransformTests, WorldPosesFollowAsChildrenComeAndGo) {
    GameObject* p = GameObject::Create("P");
    std::vector<GameObject*> kids;
    for (const char* name : {"A", "B", "C", "D"}) {
        kids.push_back(p->AddChild(name));
        kids.back()->GetTransform()->SetLocalPosition({0, 1, 0});
    }
    GameObject* grandchild = kids[3]->AddChild("E");
    ExpectNear(grandchild->GetTransform()->Position(), {0, 1, 0});

    kids[1]->GetTransform()->SetParent(nullptr); // a middle child leaves, keeping its world pose
    DestroyImmediate(kids[0]);                   // the first one dies
    DestroyImmediate(kids[3]);                   // and the last, with its own child
    GameObject* copy = Instantiate(p);           // a copy takes the one child left
    EXPECT_EQ(p->ChildCount(), 1);
    ASSERT_EQ(copy->ChildCount(), 1);
    GameObject* f = p->AddChild("F");

    p->GetTransform()->SetPosition({5, 0, 0});
    ExpectNear(kids[2]->GetTransform()->Position(), {5, 1, 0});
    ExpectNear(f->GetTransform()->Position(), {5, 0, 0});
    ExpectNear(kids[1]->GetTransform()->Position(), {0, 1, 0});
    ExpectNear(copy->GetTransform()->GetChild(0)->Position(), {0, 1, 0});
    copy->GetTransform()->SetPosition({0, 0, 3});
    ExpectNear(copy->GetTransform()->GetChild(0)->Position(), {0, 1, 3});
    ExpectNear(kids[2]->GetTransform()->Position(), {5, 1, 0});

    // the one that left comes back under another child and follows both
    kids[1]->GetTransform()->SetParent(f->GetTransform(), false);
    EXPECT_EQ(kids[1]->GetTransform()->Parent(), f->GetTransform());
    f->GetTransform()->SetLocalPosition({0, 0, 1});
    ExpectNear(kids[1]->GetTransform()->Position(), {5, 1, 1});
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

void ExpectNear(const Quaternion& a, const Quaternion& b, float eps) {
    // q and -q are the same rotation
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.f, eps) << a.w << " " << a.x << " " << a.y << " " << a.z;
}

// World poses are the product of the local matrices, parent first, and of the rotations, to
// float rounding: whether the hierarchy is rigid (a pose turned and moved down the chain) or
// scaled somewhere (matrices multiplied), and whichever way the pose is read.
TEST_F(TransformTests, WorldPosesAreTheProductOfTheLocalPoses) {
    struct Level {
        Vector3 position;
        Vector3 euler;
        Vector3 scale;
    };
    const Vector3 one(1.f);
    const std::vector<std::vector<Level>> chains = {
        // a walking root and a skeleton below it, all unscaled
        {{{3.25f, 0.f, -7.5f}, {0, 137, 0}, one},
         {{0.f, 0.9f, 0.f}, {12, -3, 0.5f}, one},
         {{-0.28f, 0.22f, 0.f}, {0, 0, 0}, one},
         {{0.f, -0.26f, 0.f}, {-95, 40, 170}, one},
         {{1e-3f, -0.f, 4.f}, {180, 0, 0}, one}},
        // scaled and mirrored in the middle, unscaled below it
        {{{3.25f, 0.f, -7.5f}, {0, 137, 0}, one},
         {{0.f, -0.26f, 0.f}, {-95, 40, 170}, {2, 0.5f, -1}},
         {{0.5f, 1.f, 0.f}, {30, 0, 60}, one}},
        // a scaled root
        {{{-1.f, 2.f, 3.f}, {10, 20, 30}, {3, 3, 3}}, {{0.f, 1.f, 0.f}, {0, 90, 0}, one}},
    };
    for (size_t c = 0; c < chains.size(); ++c) {
        SCOPED_TRACE("chain " + std::to_string(c));
        GameObject* object = nullptr;
        Matrix4x4 matrix(1.f);
        Quaternion rotation(1, 0, 0, 0);
        for (const Level& level : chains[c]) {
            object = object ? object->AddChild("L") : GameObject::Create("L");
            Transform* t = object->GetTransform();
            t->SetLocalPosition(level.position);
            t->SetLocalEulerAngles(level.euler);
            t->SetLocalScale(level.scale);
            // the reference: translate * rotate * scale, multiplied onto the parent's
            matrix = matrix * glm::translate(Matrix4x4(1.f), level.position) * glm::mat4_cast(t->LocalRotation()) *
                     glm::scale(Matrix4x4(1.f), level.scale);
            rotation = glm::normalize(rotation * t->LocalRotation());
        }
        const Transform* leaf = object->GetTransform();
        const Vector3 point(0.3f, -0.05f, 0.12f);
        const Quaternion offset = glm::normalize(Quaternion(0.9f, 0.1f, -0.2f, 0.3f));
        const Matrix4x4 got = leaf->LocalToWorldMatrix();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(got[i][j], matrix[i][j], 1e-5f) << i << "," << j;
        ExpectNear(leaf->Rotation(), rotation, 1e-6f);
        ExpectNear(leaf->Position(), Vector3(matrix[3]), 1e-5f);
        ExpectNear(leaf->TransformPoint(point), Vector3(matrix * Vector4(point, 1.f)), 1e-5f);
        Vector3 posePosition;
        Quaternion poseRotation;
        leaf->TransformPose(point, offset, posePosition, poseRotation);
        ExpectNear(posePosition, leaf->TransformPoint(point), 0.f);
        ExpectNear(poseRotation, glm::normalize(rotation * offset), 1e-6f);
        ExpectNear(leaf->InverseTransformPoint(leaf->TransformPoint(point)), point, 1e-5f);
    }
}

// Many poses worked out together have the bits of each one worked out alone, whatever the mix of
// rigid and scaled frames, kept and dropped world poses, missing transforms and list lengths.
TEST_F(TransformTests, PosesWorkedOutTogetherHaveTheBitsOfOneByOne) {
    // a walking root, a skeleton below it (two chains and a branch), and a scaled prop on a hand
    GameObject* root = GameObject::Create("Root");
    root->GetTransform()->SetLocalPosition({3.25f, 0.f, -7.5f});
    root->GetTransform()->SetLocalEulerAngles({0, 137, 0});
    std::vector<Transform*> bones;
    RandomStream random(7);
    auto point = [&] { return Vector3(random.Range(-1.f, 1.f), random.Range(-1.f, 1.f), random.Range(-1.f, 1.f)); };
    auto turn = [&] {
        return glm::normalize(Quaternion(random.Range(-1.f, 1.f), random.Range(-1.f, 1.f), random.Range(-1.f, 1.f),
                                         random.Range(-1.f, 1.f)));
    };
    auto add = [&](GameObject* parent, const Vector3& scale) {
        GameObject* bone = parent->AddChild("B");
        Transform* t = bone->GetTransform();
        t->SetLocalPosition(point());
        t->SetLocalRotation(turn());
        t->SetLocalScale(scale);
        bones.push_back(t);
        return bone;
    };
    const Vector3 one(1.f);
    GameObject* hips = add(root, one);
    GameObject* chest = add(add(hips, one), one);
    GameObject* hand = add(add(chest, one), one);
    add(add(hand, {2.f, 0.5f, -1.f}), one); // scaled, and unscaled below it
    add(add(add(hips, one), one), one);
    add(chest, one);
    // the list: parents first, a missing transform in the middle
    std::vector<const Transform*> list(bones.begin(), bones.end());
    list.insert(list.begin() + 5, nullptr);
    for (int round = 0; round < 20; ++round)
    for (int count : {0, 1, 3, 4, 5, static_cast<int>(list.size())}) {
        std::vector<Vector3> points;
        std::vector<Quaternion> rotations;
        for (size_t i = 0; i < list.size(); ++i) {
            points.push_back(point());
            rotations.push_back(i % 3 == 0 ? Quaternion(1, 0, 0, 0) : turn());
        }
        for (bool kept : {false, true}) {
            SCOPED_TRACE("round " + std::to_string(round) + ", count " + std::to_string(count) +
                         (kept ? ", poses kept" : ", poses dropped"));
            // the root moved (every world pose below dropped), or a step with nothing moved
            if (!kept) root->GetTransform()->SetLocalRotation(turn());
            const Vector3 unset(-99.f);
            std::vector<Vector3> positions(list.size(), unset);
            std::vector<Quaternion> turned(list.size(), Quaternion(0, 0, 0, 0));
            Transform::TransformPoses(list.data(), points.data(), rotations.data(), count, positions.data(),
                                      turned.data());
            for (size_t i = 0; i < list.size(); ++i) {
                if (!list[i] || static_cast<int>(i) >= count) {
                    EXPECT_TRUE(SameBits(positions[i], unset)) << i << " is left as it was";
                    continue;
                }
                Vector3 position;
                Quaternion rotation;
                list[i]->TransformPose(points[i], rotations[i], position, rotation);
                EXPECT_TRUE(SameBits(positions[i], position)) << i;
                EXPECT_TRUE(SameBits(turned[i], rotation)) << i;
            }
        }
    }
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
