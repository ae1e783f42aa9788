#include "tests/platform/ragdoll/RagdollScene.h"
#include "tests/support/WorldTest.h"

#include <cmath>
#include <cstdio>

using namespace platform;
using namespace ragdoll_scene;

namespace {
constexpr float DT = 0.02f; // one 50 Hz physics step per frame
}

class Ragdoll : public WorldTest {
protected:
    void Steps(int count) { Step(count, DT); }
};

TEST_F(Ragdoll, BuildsOneMusclePerBoneWithHumanMasses) {
    Fighter f = AddFighter({0, 0, 0});
    ASSERT_EQ(f.ragdoll->MuscleCount(), HumanoidBones::COUNT);
    float total = 0;
    for (int i = 0; i < f.ragdoll->MuscleCount(); ++i) {
        const Muscle& m = f.ragdoll->Muscles()[i];
        EXPECT_EQ(f.ragdoll->GetMuscleIndex(m.bone), i);
        EXPECT_EQ(f.ragdoll->GetMuscleIndex(m.GetGameObject()), i);
        EXPECT_EQ(m.joint.Get() == nullptr, m.bone == HumanoidBone::Hips)
            << "every muscle but the hips hangs on a joint";
        EXPECT_NE(m.GetGameObject()->GetComponent<MuscleCollisionBroadcaster>(), nullptr);
        total += m.rigidbody->Mass();
    }
    EXPECT_NEAR(total, 70.f, 5.f);
    EXPECT_NEAR(f.Hips().rigidbody->Mass(), 12.f, 1.f);
    EXPECT_NEAR(f.ragdoll->GetMuscle(f.ragdoll->GetMuscleIndex(HumanoidBone::Head))->rigidbody->Mass(), 5.f,
                0.5f);
    EXPECT_EQ(f.ragdoll->Muscles()[f.ragdoll->GetMuscleIndex(HumanoidBone::Head)].group, MuscleGroup::Head);
    EXPECT_EQ(f.ragdoll->Muscles()[f.ragdoll->GetMuscleIndex(HumanoidBone::RightHand)].group,
              MuscleGroup::Hand);
    // knees and elbows are hinges: only their X axis turns
    for (HumanoidBone hinge : {HumanoidBone::LeftLowerLeg, HumanoidBone::RightLowerArm}) {
        Joint* j = f.ragdoll->Muscles()[f.ragdoll->GetMuscleIndex(hinge)].joint.Get();
        EXPECT_EQ(j->AngularXMotion(), JointMotion::Limited);
        EXPECT_EQ(j->AngularYMotion(), JointMotion::Locked);
        EXPECT_EQ(j->AngularZMotion(), JointMotion::Locked);
    }
}

TEST_F(Ragdoll, BuildRefusesASkeletonWithoutHipsAndASecondBuild) {
    LogCapture log;
    GameObject* empty = GameObject::Create("Empty");
    GameObject* object = GameObject::Create("Ragdoll");
    auto* controller = object->AddComponent<RagdollController>();
    EXPECT_FALSE(controller->Build(empty->GetTransform()));
    EXPECT_TRUE(log.Contains("RAGDOLL: target skeleton has no Hips bone"));
    EXPECT_FALSE(controller->IsBuilt());
    Fighter f = AddFighter({0, 0, 0});
    EXPECT_FALSE(f.ragdoll->Build(f.target->GetTransform()));
    EXPECT_TRUE(log.Contains("RAGDOLL: Build called on a ragdoll that already has muscles"));
    EXPECT_EQ(f.ragdoll->MuscleCount(), HumanoidBones::COUNT);
}

TEST_F(Ragdoll, StandsPinnedToItsIdlePoseForFiveSeconds) {
    AddFloor();
    Fighter f = AddFighter({0, 0, 0});
    float animatedHips = f.Bone(HumanoidBone::Hips)->Position().y;
    float lowest = 10, highest = -10, furthest = 0;
    for (int i = 0; i < 250; ++i) {
        Steps(1);
        Vector3 hips = f.HipsPosition();
        ASSERT_FALSE(std::isnan(hips.x) || std::isnan(hips.y) || std::isnan(hips.z)) << "step " << i;
        lowest = std::min(lowest, hips.y);
        highest = std::max(highest, hips.y);
        for (int m = 0; m < f.ragdoll->MuscleCount(); ++m)
            furthest = std::max(furthest, glm::length(f.ragdoll->Muscles()[m].rigidbody->Position() -
                                                      f.ragdoll->TargetPosition(m)));
    }
    EXPECT_NEAR(lowest, animatedHips, 0.05f);
    EXPECT_NEAR(highest, animatedHips, 0.05f);
    EXPECT_LT(furthest, 0.05f) << "no body strays from its animated place";
    EXPECT_TRUE(f.puppet->IsStanding());
}

TEST_F(Ragdoll, FollowsAnAnimatedArmAndLetsItHangWhenTheMusclesGoSlack) {
    AddFloor();
    Fighter f = AddFighter({0, 0, 0});
    int upper = f.ragdoll->GetMuscleIndex(HumanoidBone::RightUpperArm);
    int hand = f.ragdoll->GetMuscleIndex(HumanoidBone::RightHand);
    // the animation raises the right arm forward, level with the shoulder
    f.Bone(HumanoidBone::RightUpperArm)->SetLocalRotation(Quat::AngleAxis(-90, {1, 0, 0}));
    Steps(100);
    Vector3 shoulder = f.Bone(HumanoidBone::RightUpperArm)->Position();
    Vector3 handAt = f.ragdoll->Muscles()[hand].rigidbody->Position();
    EXPECT_GT(handAt.z - shoulder.z, 0.4f) << "the arm points forward";
    EXPECT_NEAR(handAt.y, shoulder.y, 0.08f);
    EXPECT_LT(Quat::Angle(f.ragdoll->Muscles()[upper].rigidbody->Rotation(),
                          f.Bone(HumanoidBone::RightUpperArm)->Rotation()),
              10.f);

    // no pin on the arm and no muscle: it drops
    for (Muscle& m : f.ragdoll->Muscles())
        if (m.group == MuscleGroup::Arm || m.group == MuscleGroup::Hand) m.props = {0.f, 0.f};
    for (int i = 0; i < 100; ++i) {
        for (Muscle& m : f.ragdoll->Muscles())
            if (m.group == MuscleGroup::Arm || m.group == MuscleGroup::Hand) m.props = {0.f, 0.f};
        Steps(1);
    }
    EXPECT_LT(f.ragdoll->Muscles()[hand].rigidbody->Position().y, shoulder.y - 0.3f);
}
