/*
 * Checks how a fighter wires itself to the parts of its object tree and how the helpers around it
 * pass events on. A typical fighter test builds fighters with Add, changes their config, then
 * calls Init and, where Start matters, steps a frame. The skeleton tests take muscles off a
 * ragdoll and watch the leg flags, an animator value and the ragdoll state. The trigger and
 * animation relay tests build bare objects and call the callbacks directly.
 */
#include "fighters/Skeleton.h"
#include "tests/fighters/FighterWorld.h"

using namespace platform;
using namespace fighter_world;

namespace {

class FighterSetup : public FighterWorld {};

// Counts are compared with those taken before Init, since other components may already listen on
// the puppet. Two calls must leave each event one above its baseline; a duplicate would handle one
// collision twice.
TEST_F(FighterSetup, InitTwiceLeavesOneSetOfSubscriptions) {
    TestFighter a = Add("A", {0, 0, 0});
    Add("B", {3, 0, 0});
    int collisions = a.puppet->onMuscleCollision.ListenerCount();
    int lost = a.puppet->onBalanceLost.ListenerCount();
    int regained = a.puppet->onBalanceRegained.ListenerCount();
    a.fighter->Init();
    ASSERT_TRUE(a.fighter->Initialized());
    // Looked up after the first Init, so its count already includes the fighter's own listeners.
    // The later check therefore expects the same number, not one more.
    InputAction* attack = a.fighter->AttackInputAction();
    ASSERT_NE(attack, nullptr);
    int attackListeners = attack->ListenerCount();
    a.fighter->Init();
    EXPECT_EQ(a.puppet->onMuscleCollision.ListenerCount(), collisions + 1);
    EXPECT_EQ(a.puppet->onBalanceLost.ListenerCount(), lost + 1);
    EXPECT_EQ(a.puppet->onBalanceRegained.ListenerCount(), regained + 1);
    EXPECT_EQ(attack->ListenerCount(), attackListeners);
    EXPECT_EQ(attackListeners, 2); // start and cancel
    EXPECT_TRUE(attack->Enabled());
}

TEST_F(FighterSetup, InitFindsTheParts) {
    TestFighter a = Add("A", {0, 0, 0});
    a.fighter->Init();
    EXPECT_EQ(a.fighter->Character(), a.body);
    EXPECT_EQ(a.fighter->Ragdoll(), a.ragdoll);
    EXPECT_EQ(a.fighter->Behaviour(), a.puppet);
    EXPECT_EQ(a.fighter->GetAnimator(), a.animator);
    EXPECT_EQ(a.fighter->GetHealthBar(), a.bar);
    ASSERT_NE(a.fighter->AttackSensor(), nullptr);
    // The sensor sits on a child of the body, so its helper must aim at the root, where the
    // CharacterBase component is.
    EXPECT_EQ(a.fighter->AttackSensor()->target.Get(), a.root);
    EXPECT_EQ(a.fighter->AttackCollider(), a.sensorSphere);
    EXPECT_NE(a.fighter->GetWeaponHolder(), nullptr);
    EXPECT_TRUE(static_cast<bool>(a.fighter->GetAnimationEvent()->OnAnimationEvent));
    // a bot's body reads no player input but keeps its attack action alive
    EXPECT_EQ(a.body->GetInputActionSet(), nullptr);
    EXPECT_NE(a.fighter->AttackInputAction(), nullptr);
    EXPECT_FLOAT_EQ(a.body->MaxWalkSpeed(), a.fighter->maxWalkSpeed);
}

TEST_F(FighterSetup, MissingSensorAndAttackActionAreTolerated) {
    Parts bare;
    // Add then creates no AttackSensor child and gives the body no action set. The fighter is a
    // player, so this is not just the bot case.
    bare.attackSensor = false;
    bare.input = false;
    TestFighter a = Add("A", {0, 0, 0}, true, 0, bare);
    a.fighter->Init();
    EXPECT_TRUE(a.fighter->Initialized());
    EXPECT_EQ(a.fighter->AttackSensor(), nullptr);
    EXPECT_EQ(a.fighter->AttackInputAction(), nullptr);
    Weapon* w = AddWeapon(WeaponType::Melee);
    a.fighter->PickUp(*w); // no sensor radius to keep
    // 1.5 is the default range AddWeapon gives a weapon, so the fighter takes its range from
    // there.
    EXPECT_FLOAT_EQ(a.fighter->AttackRange(), 1.5f);
}

TEST_F(FighterSetup, OtherListHoldsTheOtherBodiesOnly) {
    TestFighter a = Add("A", {0, 0, 0});
    TestFighter b = Add("B", {2, 0, 0});
    TestFighter c = Add("C", {-2, 0, 0});
    // Lone is created at the root of the scene, not under the level object, so it must neither
    // list the others nor appear in their lists.
    TestFighter lone = Add("Lone", {8, 0, 8}, false, 0, {}, /*underLevel=*/false);
    InitAll();
    ASSERT_EQ(a.fighter->otherList.size(), 2u);
    // Entries follow the order in which the fighters were added, minus the fighter itself: A, B, C
    // gives B, C for A and A, C for B.
    EXPECT_EQ(a.fighter->otherList[0].Get(), b.body);
    EXPECT_EQ(a.fighter->otherList[1].Get(), c.body);
    ASSERT_EQ(b.fighter->otherList.size(), 2u);
    EXPECT_EQ(b.fighter->otherList[0].Get(), a.body);
    EXPECT_EQ(b.fighter->otherList[1].Get(), c.body);
    EXPECT_TRUE(lone.fighter->otherList.empty());
    // the lone fighter never aims
    StartAll();
    Step(5, DT);
    EXPECT_EQ(lone.fighter->FocusTarget(), nullptr);
}

TEST_F(FighterSetup, TwoFightersEachListTheOther) {
    TestFighter a = Add("A", {0, 0, 0});
    TestFighter b = Add("B", {2, 0, 0});
    InitAll();
    ASSERT_EQ(a.fighter->otherList.size(), 1u);
    ASSERT_EQ(b.fighter->otherList.size(), 1u);
    EXPECT_EQ(a.fighter->otherList[0].Get(), b.body);
    EXPECT_EQ(b.fighter->otherList[0].Get(), a.body);
}

TEST_F(FighterSetup, JoinConfigRowsApplyAndRowsWithoutAMuscleAreSkipped) {
    TestFighter a = Add("A", {0, 0, 0});
    // a ragdoll without a left-hand muscle: that row must be skipped, the others applied
    a.ragdoll->RemoveMuscle(a.ragdoll->GetMuscleIndex(HumanoidBone::LeftHand));
    // Asked for again because after the removal the ragdoll may either stop finding the bone or
    // still return a muscle marked as removed. The check further down accepts both.
    int leftHandIndex = a.ragdoll->GetMuscleIndex(HumanoidBone::LeftHand);
    a.fighter->config.angularLimits = false;
    // A row holds a bone, a mass scale, the low and high angular X limits in degrees and an
    // angular drag. The row to skip sits in the middle, so stopping there would leave the right
    // lower leg unset and fail the test.
    a.fighter->config.joinConfigs = {
        {HumanoidBone::LeftUpperArm, 2.f, -30.f, 40.f, 0.7f},
        {HumanoidBone::LeftHand, 3.f, -5.f, 5.f, 0.9f},
        {HumanoidBone::RightLowerLeg, 1.5f, -80.f, 5.f, 0.3f},
    };
    a.fighter->Init();
    a.fighter->UpdateConfig();
    Muscle& arm = a.MuscleOf(HumanoidBone::LeftUpperArm);
    EXPECT_FLOAT_EQ(arm.joint->LowAngularXLimit().limitDegrees, -30.f);
    EXPECT_FLOAT_EQ(arm.joint->HighAngularXLimit().limitDegrees, 40.f);
    EXPECT_FLOAT_EQ(arm.joint->MassScale(), 2.f);
    EXPECT_FLOAT_EQ(arm.rigidbody->AngularDrag(), 0.7f);
    Muscle& shin = a.MuscleOf(HumanoidBone::RightLowerLeg);
    EXPECT_FLOAT_EQ(shin.joint->LowAngularXLimit().limitDegrees, -80.f);
    EXPECT_FLOAT_EQ(shin.rigidbody->AngularDrag(), 0.3f);
    EXPECT_FALSE(a.ragdoll->AngularLimits());
    if (leftHandIndex >= 0) {
        EXPECT_TRUE(a.ragdoll->Muscles()[leftHandIndex].removed);
    }
    // The fighter's lookup must hide a removed muscle, not return it.
    EXPECT_EQ(a.fighter->LeftHandMuscle(), nullptr);
    EXPECT_NE(a.fighter->RightHandMuscle(), nullptr);
}

TEST_F(FighterSetup, AngularLimitsApplyWithNoRowsAndTheBounceIsKept) {
    TestFighter a = Add("A", {0, 0, 0});
    Muscle& arm = a.MuscleOf(HumanoidBone::RightUpperArm);
    // The limit is copied out, changed and set back as a whole. Bounciness is a value that no
    // config row carries.
    SoftJointLimit low = arm.joint->LowAngularXLimit();
    low.bounciness = 0.25f;
    arm.joint->SetLowAngularXLimit(low);
    // The test sets no rows for this first pass, so the ragdoll-wide flag has to be applied
    // independently of them.
    a.fighter->config.angularLimits = false;
    a.fighter->Init();
    Step(1, DT); // Start runs UpdateConfig
    EXPECT_FALSE(a.ragdoll->AngularLimits());
    a.fighter->config.angularLimits = true;
    a.fighter->config.joinConfigs = {{HumanoidBone::RightUpperArm, 1.f, -10.f, 20.f, 0.05f}};
    // UpdateConfig must start from the joint's current limit and replace the degrees. A limit
    // built from the row alone would lose the 0.25.
    a.fighter->UpdateConfig();
    EXPECT_TRUE(a.ragdoll->AngularLimits());
    EXPECT_FLOAT_EQ(arm.joint->LowAngularXLimit().bounciness, 0.25f);
    EXPECT_FLOAT_EQ(arm.joint->LowAngularXLimit().limitDegrees, -10.f);
}

TEST_F(FighterSetup, PlayerGlovesAreBlueAndBotGlovesRed) {
    TestFighter player = Add("Player", {0, 0, 0}, true);
    TestFighter bot = Add("Bot", {2, 0, 0}, false);
    InitAll();
    EXPECT_EQ(player.glove->GetComponent<MeshRenderer>()->GetMaterial().color, BLUE_GLOVE.color);
    EXPECT_EQ(bot.glove->GetComponent<MeshRenderer>()->GetMaterial().color, RED_GLOVE.color);
}

TEST_F(FighterSetup, ValidateReportsAMissingRagdollOrBody) {
    LogCapture log;
    GameObject* noRagdoll = GameObject::Create("NoRagdoll");
    noRagdoll->AddComponent<CharacterBase>()->Validate();
    EXPECT_TRUE((log.Count("RagdollController") > 0));
    GameObject* noBody = GameObject::Create("NoBody");
    // This object does have a ragdoll, so the complaint expected here concerns the missing body.
    noBody->AddChild("Ragdoll")->AddComponent<RagdollController>();
    noBody->AddComponent<CharacterBase>()->Validate();
    EXPECT_TRUE((log.Count("Not contains Character") > 0));
}

TEST_F(FighterSetup, ValidateHandsTheSetUpToTheRagdoll) {
    TestFighter a = Add("A", {0, 0, 0});
    // Init is not called: Validate alone must copy puppetConfig into the ragdoll's settings and
    // point it at the walking body.
    a.fighter->puppetConfig.pinFrequency = 7.5f;
    a.fighter->Validate();
    EXPECT_EQ(a.ragdoll->TargetRoot(), a.body->GetTransform());
    EXPECT_FLOAT_EQ(a.ragdoll->Settings().pinFrequency, 7.5f);
    // Add has already put one AnimationEvent on the skeleton, so Validate must not add a second.
    EXPECT_EQ(a.skeleton->GetComponents<AnimationEvent>().size(), 1u);
}

// ---- Skeleton: legs that come off ----

class SkeletonLegs : public FighterWorld {
protected:
    // The animator, ragdoll and leg lists must be filled before the frame is stepped, because
    // Start uses them to subscribe. "Legs" is set to 2 by hand so that a later drop to 1 is
    // visible.
    void SetUp() override {
        f = Add("A", {0, 0, 0});
        skeleton = f.root->AddComponent<Skeleton>();
        skeleton->animator = f.animator;
        skeleton->ragdoll = f.ragdoll;
        // Losing one joint of the three must count as losing the leg, so the tests take off
        // different ones: left lower leg, right upper leg, right foot.
        for (HumanoidBone b : {HumanoidBone::LeftUpperLeg, HumanoidBone::LeftLowerLeg, HumanoidBone::LeftFoot})
            skeleton->leftLeg.emplace_back(f.MuscleOf(b).joint.Get());
        for (HumanoidBone b : {HumanoidBone::RightUpperLeg, HumanoidBone::RightLowerLeg, HumanoidBone::RightFoot})
            skeleton->rightLeg.emplace_back(f.MuscleOf(b).joint.Get());
        f.animator->SetFloat("Legs", 2.f);
        Step(1, DT); // Start subscribes
    }
    int Index(HumanoidBone b) const { return f.ragdoll->GetMuscleIndex(b); }
    TestFighter f;
    Skeleton* skeleton = nullptr;
};

TEST_F(SkeletonLegs, LeftThenRightLegKillsTheRagdoll) {
    f.ragdoll->DisconnectMuscle(Index(HumanoidBone::LeftLowerLeg));
    EXPECT_TRUE(skeleton->leftLegRemoved);
    EXPECT_FALSE(skeleton->rightLegRemoved);
    EXPECT_FLOAT_EQ(f.animator->GetFloat("Legs"), 1.f);
    EXPECT_EQ(f.ragdoll->State(), RagdollState::Alive);

    f.animator->SetFloat("Legs", 5.f); // marks whether the second leg writes it
    // The second leg goes through RemoveMuscle, where the first used DisconnectMuscle, so both
    // ways of losing a muscle must reach the skeleton. With both flags set the ragdoll dies and
    // "Legs" is left alone.
    f.ragdoll->RemoveMuscle(Index(HumanoidBone::RightUpperLeg));
    EXPECT_TRUE(skeleton->rightLegRemoved);
    EXPECT_EQ(f.ragdoll->State(), RagdollState::Dead);
    EXPECT_FLOAT_EQ(f.animator->GetFloat("Legs"), 5.f);
}

TEST_F(SkeletonLegs, AnArmChangesNothingAndRebuildRestores) {
    f.ragdoll->DisconnectMuscle(Index(HumanoidBone::RightLowerArm));
    EXPECT_FALSE(skeleton->leftLegRemoved);
    EXPECT_FALSE(skeleton->rightLegRemoved);
    EXPECT_FLOAT_EQ(f.animator->GetFloat("Legs"), 2.f);

    f.ragdoll->DisconnectMuscle(Index(HumanoidBone::RightFoot)); // the foot alone: its own joint is the one gone
    EXPECT_TRUE(skeleton->rightLegRemoved);
    EXPECT_FLOAT_EQ(f.animator->GetFloat("Legs"), 1.f);
    // The handler is called directly, without rebuilding the ragdoll, so the restored flags,
    // "Legs" and Move state are its own doing, and they hold before another frame is stepped.
    skeleton->OnRebuild();
    EXPECT_FLOAT_EQ(f.animator->GetFloat("Legs"), 2.f);
    EXPECT_FALSE(skeleton->leftLegRemoved);
    EXPECT_FALSE(skeleton->rightLegRemoved);
    EXPECT_TRUE(f.animator->IsInState("Move", 0));
}

TEST_F(SkeletonLegs, IsLegMuscleTellsTheSide) {
    bool isLeft = true;
    EXPECT_TRUE(skeleton->IsLegMuscle(f.MuscleOf(HumanoidBone::LeftLowerLeg), isLeft));
    EXPECT_TRUE(isLeft);
    EXPECT_TRUE(skeleton->IsLegMuscle(f.MuscleOf(HumanoidBone::RightFoot), isLeft));
    EXPECT_FALSE(isLeft);
    // Reset to true because the call writes isLeft even when it returns false. A false side means
    // a right leg only if the return value is true.
    isLeft = true;
    EXPECT_FALSE(skeleton->IsLegMuscle(f.MuscleOf(HumanoidBone::Head), isLeft));
    EXPECT_FALSE(isLeft);
}

// ---- TriggerHelper ----

struct TriggerCounter : Component {
    PLATFORM_COMPONENT(TriggerCounter)
    int enter = 0, stay = 0, exit = 0;
    void OnTriggerEnter(Collider&) override { ++enter; }
    void OnTriggerStay(Collider&) override { ++stay; }
    void OnTriggerExit(Collider&) override { ++exit; }
};

TEST_F(FighterSetup, TriggerHelperForwardsToEveryComponentOfItsTarget) {
    GameObject* target = GameObject::Create("Target");
    auto* first = target->AddComponent<TriggerCounter>();
    auto* second = target->AddComponent<TriggerCounter>();
    GameObject* zone = GameObject::Create("Zone");
    auto* sphere = zone->AddComponent<SphereCollider>();
    auto* helper = zone->AddComponent<TriggerHelper>();
    helper->OnTriggerEnter(*sphere); // no target: dropped
    helper->target = target;
    helper->OnTriggerEnter(*sphere);
    helper->OnTriggerStay(*sphere);
    helper->OnTriggerExit(*sphere);
    for (TriggerCounter* c : {first, second}) {
        EXPECT_EQ(c->enter, 1);
        EXPECT_EQ(c->stay, 1);
        EXPECT_EQ(c->exit, 1);
    }
    // aimed at its own object it does not call itself again
    helper->target = zone;
    // The counter shares its object with the helper. The helper must skip itself, or its callback
    // would recurse without end, yet still reach this sibling.
    auto* own = zone->AddComponent<TriggerCounter>();
    helper->OnTriggerEnter(*sphere);
    EXPECT_EQ(own->enter, 1);
}

// A receiver that adds another receiver to its object while it is being notified.
struct TriggerSpawner : Component {
    PLATFORM_COMPONENT(TriggerSpawner)
    TriggerCounter* added = nullptr;
    // Adding a component while the helper is notifying this object can change the list being
    // walked. The pointer check limits this to the first round.
    void OnTriggerEnter(Collider&) override {
        if (!added) added = GetGameObject()->AddComponent<TriggerCounter>();
    }
};

TEST_F(FighterSetup, TriggerHelperReachesEveryReceiverOfAManyComponentTargetOnceAndOnlyThoseListedFirst) {
    GameObject* zone = GameObject::Create("Zone");
    auto* sphere = zone->AddComponent<SphereCollider>();
    auto* helper = zone->AddComponent<TriggerHelper>();
    // a handful of receivers, exactly as many as fit the short list, and more than fit
    for (int receivers : {3, 16, 17, 40}) {
        GameObject* target = GameObject::Create("Target " + std::to_string(receivers));
        std::vector<TriggerCounter*> counters;
        for (int i = 0; i < receivers; ++i) counters.push_back(target->AddComponent<TriggerCounter>());
        auto* spawner = target->AddComponent<TriggerSpawner>();
        helper->target = target;
        // With 17 receivers, the first round brings the 17 counters to 1 and leaves the spawned
        // one at 0. The second brings that one to 1 and the last original counter to 2.
        helper->OnTriggerEnter(*sphere);
        for (TriggerCounter* c : counters) EXPECT_EQ(c->enter, 1) << receivers;
        ASSERT_NE(spawner->added, nullptr);
        EXPECT_EQ(spawner->added->enter, 0) << "a receiver added during the round waits for the next one";
        helper->OnTriggerEnter(*sphere);
        EXPECT_EQ(spawner->added->enter, 1) << receivers;
        EXPECT_EQ(counters.back()->enter, 2) << receivers;
    }
}

TEST_F(FighterSetup, AnimationEventRelaysClipEventsAndFireEvent) {
    GameObject* go = GameObject::Create("Skeleton");
    HumanoidBones::BuildSkeleton(*go);
    go->AddComponent<Animator>(FighterAnimatorController::Shared());
    auto* relay = go->AddComponent<AnimationEvent>();
    EXPECT_NE(relay->GetAnimator(), nullptr);
    relay->FireEvent("ignored without a listener");
    std::vector<std::string> seen;
    relay->OnAnimationEvent = [&seen](const std::string& s) { seen.push_back(s); };
    relay->FireEvent("left_punch");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "left_punch");
    // a punch animation's clip events come through the animator
    relay->GetAnimator()->SetTrigger("Punch1");
    // 90 frames at 1/60 s are 1.5 seconds, enough for the punch clip to reach an event.
    Step(90, 1.f / 60.f);
    // One entry comes from the FireEvent call above, so a sum over 1 proves that the clip raised
    // an event itself, whichever hand it names.
    EXPECT_GT(std::count(seen.begin(), seen.end(), std::string("left_punch")) +
                  std::count(seen.begin(), seen.end(), std::string("right_punch")),
              1);
}

} // namespace
