/*
 * Checks how a target group turns placed, weighted and sized members into a box, a centre, a
 * radius and a sphere. The fixture makes one group on its own object, and each test places
 * transforms, adds them with a weight and a radius, then reads the results straight from the
 * group. Moves and weight changes must show at once, without a frame in between. Only destruction
 * needs frames: the object is freed at the end of one, and its entry leaves the list during the
 * next.
 */
#include "platform/camera/CameraTargetGroup.h"
#include "platform/engine/Engine.h"
#include "tests/support/WorldTest.h"

#include <cmath>

using namespace platform;

namespace {

class CameraTargetGroupTest : public WorldTest {
protected:
    CameraTargetGroupTest() { group = GameObject::Create("Target Group")->AddComponent<CameraTargetGroup>(); }
    // Places an object without adding it to the group, so a test picks its weight and radius
    // itself or leaves it a stranger.
    Transform* Member(const char* name, Vector3 position) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform()->SetPosition(position);
        return object->GetTransform();
    }
    static void ExpectNear(Vector3 actual, Vector3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }
    CameraTargetGroup* group = nullptr;
};

TEST_F(CameraTargetGroupTest, BoxSphereAndCentresOfWeightedMembers) {
    Transform* player = Member("Player", {-4, 0, 0});
    Transform* bot = Member("Bot", {6, 0, 2});
    Transform* ghost = Member("Ghost", {100, 0, 0});
    group->AddMember(player, 1.0f, 1.0f);
    group->AddMember(bot, 0.8f, 1.0f);
    group->AddMember(ghost, 0.0f, 1.0f); // weight 0: kept but ignored
    EXPECT_EQ(group->Targets().size(), 3u);
    EXPECT_EQ(group->ActiveMemberCount(), 2);

    // Each side is a member's position plus or minus its radius: x runs from -4 - 1 to 6 + 1, z
    // from 0 - 1 to 2 + 1. Had the ghost counted, x would reach 101.
    CameraBounds box = group->BoundingBox();
    ExpectNear(box.min, {-5, -1, -1});
    ExpectNear(box.max, {7, 1, 3});
    // By default the centre is the middle of the box, (-5 + 7) / 2 = 1 on x, so the bot's 0.8
    // weight does not shift it.
    ExpectNear(group->Center(), {1, 0, 1});
    // both members are sqrt(26) from the box centre, plus their radius
    EXPECT_NEAR(group->Radius(), std::sqrt(26.f) + 1.f, 1e-4f);
    CameraSphere sphere = group->BoundingSphere();
    ExpectNear(sphere.center, {1, 0, 1});
    EXPECT_NEAR(sphere.radius, std::sqrt(26.f) + 1.f, 1e-4f);

    // weighted average: (-4·1 + 6·0.8) / 1.8 and (0·1 + 2·0.8) / 1.8
    group->SetCenterMode(GroupCenterMode::WeightedAverage);
    Vector3 average(0.8f / 1.8f, 0.f, 1.6f / 1.8f);
    ExpectNear(group->Center(), average);
    // The radius is measured from whichever centre is in use. The average lies nearer the player,
    // so the bot now decides it: about 5.67 away plus its radius of 1.
    float expected =
        std::max(glm::length(Vector3(-4, 0, 0) - average), glm::length(Vector3(6, 0, 2) - average)) + 1.f;
    EXPECT_NEAR(group->Radius(), expected, 1e-4f);
}

TEST_F(CameraTargetGroupTest, RadiiWidenTheBoxAndTheSphere) {
    group->AddMember(Member("Big", {0, 1, 0}), 1.0f, 3.0f);
    group->AddMember(Member("Small", {10, 1, 0}), 1.0f, 0.5f);
    CameraBounds box = group->BoundingBox();
    ExpectNear(box.min, {-3, -2, -3});
    ExpectNear(box.max, {10.5f, 4, 3});
    // centre x = 3.75: the big member reaches 3.75 + 3, the small one 6.25 + 0.5
    EXPECT_NEAR(group->Radius(), 6.75f, 1e-4f);
}

TEST_F(CameraTargetGroupTest, AddingAgainUpdatesAndRemovingForgets) {
    Transform* a = Member("A", {0, 0, 0});
    Transform* b = Member("B", {4, 0, 0});
    group->AddMember(a, 1.0f, 1.0f);
    group->AddMember(b, 1.0f, 1.0f);
    group->AddMember(b, 0.5f, 2.0f); // no duplicate, new values
    ASSERT_EQ(group->Targets().size(), 2u);
    EXPECT_EQ(group->FindMember(b), 1);
    EXPECT_FLOAT_EQ(group->Targets()[1].weight, 0.5f);
    EXPECT_FLOAT_EQ(group->Targets()[1].radius, 2.0f);

    EXPECT_TRUE(group->UpdateMember(b, 0.0f, 1.0f));
    // Weight 0 keeps the entry, which is why the next update still finds it and brings the centre
    // back to 2.
    ExpectNear(group->Center(), {0, 0, 0}); // b no longer counts
    EXPECT_TRUE(group->UpdateMember(b, 1.0f, 1.0f));
    ExpectNear(group->Center(), {2, 0, 0});

    EXPECT_TRUE(group->RemoveMember(a));
    EXPECT_FALSE(group->RemoveMember(a));
    EXPECT_EQ(group->FindMember(a), -1);
    ExpectNear(group->Center(), {4, 0, 0});
    EXPECT_NEAR(group->Radius(), 1.f, 1e-5f);
}

TEST_F(CameraTargetGroupTest, MisuseIsLoggedAndHarmless) {
    LogCapture log;
    group->AddMember(nullptr, 1.0f, 1.0f);
    EXPECT_TRUE(group->Targets().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "CAMERA: AddMember"), 1);
    // Updating a transform that was never added reports false and warns; it does not add it.
    EXPECT_FALSE(group->UpdateMember(Member("Stranger", {}), 1.0f, 1.0f));
    EXPECT_EQ(log.Count(LogLevel::Warning, "CAMERA: UpdateMember"), 1);
    EXPECT_FALSE(group->RemoveMember(nullptr));

    // negative values count as 0: the member is ignored and has no size
    Transform* odd = Member("Odd", {3, 0, 0});
    group->AddMember(odd, -2.0f, -1.0f);
    // Emptiness is about members that carry weight, not about the list: the entry is still there
    // to read at index 0.
    EXPECT_TRUE(group->IsEmpty());
    EXPECT_FLOAT_EQ(group->Targets()[0].radius, 0.0f);
}

TEST_F(CameraTargetGroupTest, EmptyGroupSitsAtItsOwnPosition) {
    group->GetTransform()->SetPosition({1, 2, 3});
    EXPECT_TRUE(group->IsEmpty());
    ExpectNear(group->Center(), {1, 2, 3});
    EXPECT_FLOAT_EQ(group->Radius(), 0.0f);
    CameraBounds box = group->BoundingBox();
    ExpectNear(box.Size(), {0, 0, 0});
    // With no members the weights sum to 0, so an average would divide by zero; this mode must
    // fall back to the group's position too.
    group->SetCenterMode(GroupCenterMode::WeightedAverage);
    ExpectNear(group->Center(), {1, 2, 3});
}

TEST_F(CameraTargetGroupTest, DestroyedMembersAreIgnoredAtOnceAndDroppedNextFrame) {
    Transform* stays = Member("Stays", {-2, 0, 0});
    Transform* dies = Member("Dies", {8, 0, 0});
    group->AddMember(stays, 1.0f, 1.0f);
    group->AddMember(dies, 1.0f, 1.0f);
    Step();
    ExpectNear(group->Center(), {3, 0, 0});

    Destroy(dies->GetGameObject());
    ExpectNear(group->Center(), {3, 0, 0}); // still there until the frame ends
    Step();                                 // freed at the end of this frame
    // The freed member stops counting through its handle, even before its entry is removed from
    // the list.
    EXPECT_EQ(group->ActiveMemberCount(), 1);
    ExpectNear(group->Center(), {-2, 0, 0});
    EXPECT_NEAR(group->Radius(), 1.f, 1e-5f);
    Step(); // the group's own frame prunes the dead entry
    ASSERT_EQ(group->Targets().size(), 1u);
    EXPECT_EQ(group->Targets()[0].target.Get(), stays);
}

TEST_F(CameraTargetGroupTest, MembersFollowTheirTransformsEveryRead) {
    Transform* runner = Member("Runner", {0, 0, 0});
    group->AddMember(runner, 1.0f, 0.5f);
    runner->SetPosition({5, 0, -3});
    // No frame runs between the move and this read, so a centre cached when the member was added
    // would fail here.
    ExpectNear(group->Center(), {5, 0, -3});
}

} // namespace
