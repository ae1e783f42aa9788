#include "tests/platform/ragdoll/RagdollScene.h"
#include "tests/support/WorldTest.h"

#include <cmath>
#include <cstdio>
#include <vector>

using namespace platform;
using namespace ragdoll_scene;

namespace {

constexpr float DT = 0.02f; // one 50 Hz physics step per frame

/// Counts a puppet's events.
struct EventCounts {
    int lost = 0, regained = 0, prone = 0, supine = 0;
    explicit EventCounts(PuppetBehaviour& p) {
        p.onBalanceLost.AddListener([this] { ++lost; });
        p.onBalanceRegained.AddListener([this] { ++regained; });
        p.onGetUpProne.AddListener([this] { ++prone; });
        p.onGetUpSupine.AddListener([this] { ++supine; });
    }
};

class Puppet : public WorldTest {
protected:
    void SetUp() override {
        AddFloor();
        fighter = AddFighter({0, 0, 0});
        Steps(25); // settle on the floor
    }
    void Steps(int count) { Step(count, DT); }
    /// Steps until the condition holds or the seconds run out; returns the seconds it took (-1 if never).
    template <class F> float StepUntil(float seconds, F condition) {
        for (int i = 1; i <= static_cast<int>(seconds / DT); ++i) {
            Steps(1);
            if (condition()) return static_cast<float>(i) * DT;
        }
        return -1.f;
    }
    /// A knock-out as the fighters deal it: limp at once, then thrown from the hips.
    void KnockOut(const Vector3& force) {
        fighter.puppet->Unpin();
        fighter.puppet->Hit(HumanoidBone::Hips, 100.f, force, fighter.HipsPosition());
    }
    Fighter fighter;
};

} // namespace

TEST_F(Puppet, SmallPushKeepsItStandingButABigHitAtTheHipsThrowsItOnce) {
    struct Case {
        const char* name;
        float unpin;
        float force; // newtons sideways over one step
        bool falls;
    };
    const Case cases[] = {
        {"shove: 20 N·s, little unpin", 0.2f, 1000, false},
        {"knock-out force with a full unpin", 100.f, 5000, true},
        {"death force without any unpin: the pins cannot stop 5 m/s in 35 cm", 0.f, 18000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>(clock);
        SetUp();
        EventCounts events(*fighter.puppet);
        fighter.puppet->Hit(HumanoidBone::Hips, c.unpin, {c.force, 0, 0}, fighter.HipsPosition());
        Steps(100);
        EXPECT_EQ(fighter.puppet->IsStanding(), !c.falls);
        EXPECT_EQ(events.lost, c.falls ? 1 : 0);
        if (c.falls)
            EXPECT_GT(fighter.HipsPosition().x, 0.35f) << "thrown the way it was hit";
        else
            EXPECT_NEAR(fighter.HipsPosition().y, fighter.Bone(HumanoidBone::Hips)->Position().y, 0.1f);
    }
}

TEST_F(Puppet, LyingStillItGetsUpFromItsBackOrFrontAndRegainsBalance) {
    struct Case {
        Vector3 force;
        bool prone;
    };
    // a push backwards lays it on its back, a push forwards on its front
    for (Case c : {Case{{0, 0, -3000}, false}, Case{{0, 0, 3000}, true}}) {
        SCOPED_TRACE(c.prone ? "front" : "back");
        world.reset();
        world = std::make_unique<World>(clock);
        SetUp();
        EventCounts events(*fighter.puppet);
        KnockOut(c.force);
        ASSERT_EQ(events.lost, 1);
        float getUp = StepUntil(8.f, [&] { return fighter.puppet->State() == PuppetState::GetUp; });
        ASSERT_GT(getUp, 0.f) << "it never started getting up";
        EXPECT_EQ(events.prone, c.prone ? 1 : 0);
        EXPECT_EQ(events.supine, c.prone ? 0 : 1);
        float regain = StepUntil(5.f, [&] { return fighter.puppet->IsStanding(); });
        ASSERT_GT(regain, 0.f) << "it never regained balance";
        EXPECT_EQ(events.regained, 1);
        // and then it stands: the hips at their animated height, where the body lay
        Steps(100);
        EXPECT_TRUE(fighter.puppet->IsStanding());
        EXPECT_NEAR(fighter.HipsPosition().y, fighter.Bone(HumanoidBone::Hips)->Position().y, 0.1f);
        EXPECT_EQ(events.lost, 1);
    }
}

TEST_F(Puppet, WithoutCanGetUpOrDeadItStaysDown) {
    enum class Way { CanGetUpOff, Killed, RagdollSetDead };
    for (Way way : {Way::CanGetUpOff, Way::Killed, Way::RagdollSetDead}) {
        SCOPED_TRACE(static_cast<int>(way));
        world.reset();
        world = std::make_unique<World>(clock);
        SetUp();
        EventCounts events(*fighter.puppet);
        switch (way) {
        case Way::CanGetUpOff:
            fighter.puppet->SetCanGetUp(false);
            KnockOut({0, 5000, 0});
            break;
        case Way::Killed:
            fighter.puppet->Kill();
            EXPECT_FALSE(fighter.puppet->CanGetUp());
            EXPECT_EQ(fighter.ragdoll->State(), RagdollState::Dead);
            break;
        case Way::RagdollSetDead:
            // losing both legs sets the ragdoll dead: without pins it falls on its own
            fighter.ragdoll->SetState(RagdollState::Dead);
            EXPECT_TRUE(fighter.puppet->IsDead());
            break;
        }
        Steps(500); // ten seconds, far past the get-up delay
        EXPECT_EQ(fighter.puppet->State(), PuppetState::Unpinned);
        EXPECT_EQ(events.lost, 1);
        EXPECT_EQ(events.prone + events.supine + events.regained, 0);
        EXPECT_LT(fighter.HipsPosition().y, 0.4f) << "it lies on the floor";
    }
}

TEST_F(Puppet, AHitUnpinsTheStruckMuscleMostAndItsNeighboursLessByDistance) {
    RagdollController& r = *fighter.ragdoll;
    int head = r.GetMuscleIndex(HumanoidBone::Head);
    int chest = r.GetMuscleIndex(HumanoidBone::Chest);
    int spine = r.GetMuscleIndex(HumanoidBone::Spine);
    int hips = r.GetMuscleIndex(HumanoidBone::Hips);
    int arm = r.GetMuscleIndex(HumanoidBone::LeftUpperArm);
    int hand = r.GetMuscleIndex(HumanoidBone::LeftHand);
    int foot = r.GetMuscleIndex(HumanoidBone::LeftFoot);
    fighter.puppet->Hit(head, 0.8f, {0, 0, 0}, r.Muscles()[head].rigidbody->Position());
    auto pin = [&](int i) { return r.Muscles()[i].props.pinWeight; };
    // down the spine to the hips the blow passes whole (falloff 1): 0.8 off each
    for (int i : {head, chest, spine, hips})
        EXPECT_NEAR(pin(i), 0.2f, 1e-5f) << HumanoidBones::NAMES[static_cast<int>(r.Muscles()[i].bone)];
    // elsewhere 0.5 per joint: the arm, two joints away, 0.2 off, the hand 0.05; the foot, six joints
    // away, keeps almost all
    EXPECT_NEAR(pin(arm), 0.8f, 1e-5f);
    EXPECT_NEAR(pin(hand), 0.95f, 1e-5f);
    EXPECT_GT(pin(foot), 0.98f);
    EXPECT_EQ(r.HierarchyDistance(head, foot), 6);
    // pins come back at the regain speed (1 per second)
    Steps(10);
    EXPECT_NEAR(r.Muscles()[head].props.pinWeight, 0.4f, 0.021f);
    Steps(50);
    EXPECT_FLOAT_EQ(r.Muscles()[head].props.pinWeight, 1.f);
    EXPECT_FLOAT_EQ(pin(hips), 1.f);
    // a hit on a hand passes down its arm by the plain 0.5: the hips, five joints away, keep most
    fighter.puppet->Hit(hand, 0.8f, {0, 0, 0}, r.Muscles()[hand].rigidbody->Position());
    EXPECT_NEAR(pin(hips), 1.f - 0.8f * std::pow(0.5f, 5.f), 1e-5f);
    EXPECT_EQ(r.HierarchyDistance(hand, hips), 5);
    EXPECT_TRUE(fighter.puppet->IsStanding());
}

TEST_F(Puppet, GettingUpItResistsHitsMore) {
    KnockOut({0, 0, -3000});
    ASSERT_GT(StepUntil(8.f, [&] { return fighter.puppet->State() == PuppetState::GetUp; }), 0.f);
    Steps(25); // half way up: pins at one half
    RagdollController& r = *fighter.ragdoll;
    int head = r.GetMuscleIndex(HumanoidBone::Head);
    float before = r.Muscles()[head].props.pinWeight;
    fighter.puppet->Hit(head, 0.3f, {0, 0, 0}, r.Muscles()[head].rigidbody->Position());
    // resistance 1 × 3 while getting up: 0.3 takes 0.1 off
    EXPECT_NEAR(before - r.Muscles()[head].props.pinWeight, 0.1f, 1e-5f);
    // and climbs back at the pace of the others, staying that far behind while they rise
    Steps(10);
    int chest = r.GetMuscleIndex(HumanoidBone::Chest);
    int foot = r.GetMuscleIndex(HumanoidBone::LeftFoot);
    // (the foot, six joints from the head, lost 0.1 · 0.5⁶ of the hit too)
    EXPECT_NEAR(r.Muscles()[foot].props.pinWeight - r.Muscles()[head].props.pinWeight,
                0.1f - 0.1f * std::pow(0.5f, 6.f), 1e-4f);
    EXPECT_LT(r.Muscles()[chest].props.pinWeight, r.Muscles()[foot].props.pinWeight);
    ASSERT_GT(StepUntil(5.f, [&] { return fighter.puppet->IsStanding(); }), 0.f);
}

TEST_F(Puppet, ALightPunchSnapsTheHeadButAFullOneKnocksItDownAndItGetsUp) {
    struct Case {
        const char* name;
        float unpin;
        bool falls;
    };
    const Case cases[] = {
        {"light punch: the head snaps, the body stays", 0.3f, false},
        {"full punch: it loses balance, then gets up", 1.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>(clock);
        SetUp();
        EventCounts events(*fighter.puppet);
        RagdollController& r = *fighter.ragdoll;
        int head = r.GetMuscleIndex(HumanoidBone::Head);
        Vector3 before = r.Muscles()[head].rigidbody->Position();
        // a punch as fighters deal it: 2000 N toward -Z on the head over one step
        r.Muscles()[head].GetGameObject()->GetComponent<MuscleCollisionBroadcaster>()->Hit(
            c.unpin, {0, 0, -2000}, before);
        float furthest = 0;
        int lostAtStep = -1;
        for (int i = 1; i <= 50; ++i) {
            Steps(1);
            furthest = std::max(furthest, before.z - r.Muscles()[head].rigidbody->Position().z);
            if (lostAtStep < 0 && events.lost > 0) lostAtStep = i;
        }
        EXPECT_GT(furthest, 0.05f) << "the head snaps back";
        if (!c.falls) {
            EXPECT_EQ(events.lost, 0);
            EXPECT_TRUE(fighter.puppet->IsStanding());
            Steps(150);
            EXPECT_EQ(events.lost, 0);
            EXPECT_NEAR(fighter.HipsPosition().y, fighter.Bone(HumanoidBone::Hips)->Position().y, 0.1f);
            continue;
        }
        ASSERT_EQ(events.lost, 1) << "the punch knocks it off balance within a second";
        // up again within four seconds of losing balance, and standing after
        float lowest = fighter.HipsPosition().y;
        float regain = StepUntil(4.f - static_cast<float>(50 - lostAtStep) * DT, [&] {
            lowest = std::min(lowest, fighter.HipsPosition().y);
            return fighter.puppet->IsStanding();
        });
        ASSERT_GT(regain, 0.f) << "it never regained balance";
        EXPECT_LT(lowest, 0.4f) << "it went down to the floor on the way";
        std::printf(
            "full punch: balance lost %.2f s after the hit, regained %.2f s after that, hips as low as "
            "%.2f m\n",
            static_cast<float>(lostAtStep) * DT, static_cast<float>(50 - lostAtStep) * DT + regain, lowest);
        EXPECT_EQ(events.regained, 1);
        Steps(100);
        EXPECT_TRUE(fighter.puppet->IsStanding());
        EXPECT_EQ(events.lost, 1);
        EXPECT_EQ(events.regained, 1);
    }
}

// Limp, a puppet's limbs touch each other and another puppet standing against it: the touches
// of another puppet's muscles are news, its own muscles' touches never are.
TEST_F(Puppet, MuscleCollisionsReportOtherPuppetsButNeverTheirOwnBody) {
    Fighter other = AddFighter({0.6f, 0, 0}, "Other"); // arm against arm
    int own = 0, fromOther = 0;
    fighter.puppet->onMuscleCollision.AddListener([&](const MuscleCollision& c) {
        const GameObject* touched = c.collision->gameObject;
        auto* broadcaster = touched ? touched->GetComponent<MuscleCollisionBroadcaster>() : nullptr;
        if (broadcaster && broadcaster->Controller() == fighter.ragdoll) ++own;
        if (broadcaster && broadcaster->Controller() == other.ragdoll) ++fromOther;
    });
    fighter.puppet->Unpin(); // limbs collide with each other from now on
    other.puppet->Unpin();
    Steps(100);
    EXPECT_EQ(own, 0) << "the puppet's own muscles are not reported";
    EXPECT_GT(fromOther, 0) << "the other puppet's muscles are";
}

TEST_F(Puppet, HitsOnMissingMusclesAreLoggedAndIgnored) {
    LogCapture log;
    fighter.puppet->Hit(99, 1.f, {1, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(log.Contains("RAGDOLL: hit on muscle 99 that this puppet does not have"));
    EXPECT_TRUE(fighter.puppet->IsStanding());
}

TEST_F(Puppet, MuscleCollisionsReachTheBroadcastWithTheirImpulse) {
    RagdollController& r = *fighter.ragdoll;
    int head = r.GetMuscleIndex(HumanoidBone::Head);
    std::vector<float> headImpulses;
    int fromOwnBody = 0;
    fighter.puppet->onMuscleCollision.AddListener([&](const MuscleCollision& c) {
        if (c.collision->gameObject && c.collision->gameObject->GetComponent<MuscleCollisionBroadcaster>())
            ++fromOwnBody;
        if (c.muscleIndex == head && c.phase == ContactPhase::Enter &&
            c.collision->gameObject->Name() == "Crate")
            headImpulses.push_back(glm::length(c.collision->impulse));
    });
    // a 5 kg box thrown at the head
    GameObject* crate = GameObject::Create("Crate");
    crate->GetTransform()->SetPosition(r.Muscles()[head].rigidbody->Position() + Vector3(0, 0, 1.f));
    Rigidbody* body = crate->AddComponent<Rigidbody>();
    body->SetMass(5.f);
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, -8});
    crate->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    Steps(20);
    ASSERT_EQ(headImpulses.size(), 1u);
    EXPECT_GT(headImpulses[0], 0.f);
    EXPECT_EQ(fromOwnBody, 0) << "the puppet's own muscles are not reported";
}
