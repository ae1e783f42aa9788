/*
 * Drives fighters through public calls in a stepped world and checks what punches, damage, weapons
 * and the end of a match do to them. Damage goes in through TakeDamage, Punch or an animation
 * event, and the results are read back from the health bar, the punch counter, the puppet's state,
 * the animator's parameters and the weapon's holder. Tests call Init before they act on a fighter,
 * and most step a little so that the puppet settles. Two smaller fixtures cover picking weapons up
 * and passing muscle contacts on to a weapon.
 */
#include "platform/input/InputAction.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiImage.h"
#include "tests/fighters/FighterWorld.h"

#include <cmath>

using namespace platform;
using namespace fighter_world;

namespace {

class FighterCombat : public FighterWorld {
protected:
    /// Steps until the fighter stands again; false when it did not within the seconds.
    bool WaitUntilStanding(const TestFighter& f, float seconds) {
        // 12 s at 0.02 s a step gives about 600 steps. The wait returns on the first step that
        // finds the fighter standing, so the caller acts right after it got up.
        for (int i = 0; i < static_cast<int>(seconds / DT); ++i) {
            Step(1, DT);
            if (f.fighter->Standing()) return true;
        }
        return false;
    }
};

// ---- the punch counter ----

TEST_F(FighterCombat, PunchCounterKnocksDownOnTheFourthForABotAndTheFifthForThePlayer) {
    struct Case {
        bool isPlayer;
        int knockDownAt;
    };
    for (const Case& c : {Case{false, 4}, Case{true, 5}}) {
        SCOPED_TRACE(c.isPlayer ? "player" : "bot");
        // Both cases share one world, so the bot and the player are placed 8 apart, out of each
        // other's way.
        TestFighter f = Add(c.isPlayer ? "Player" : "Bot", {c.isPlayer ? 4.f : -4.f, 0, 0}, c.isPlayer);
        f.fighter->Init();
        Step(10, DT);
        for (int punch = 1; punch < c.knockDownAt; ++punch) {
            // The damage is tiny so that the counter alone can fell the fighter: five punches cost
            // 0.05 of a full bar.
            f.fighter->TakeDamage(0.01f, DamageType::Punch);
            EXPECT_TRUE(f.fighter->Standing()) << "punch " << punch;
            EXPECT_EQ(f.fighter->PunchCountSinceKnockout(), punch);
            RunFor(2.f, DT); // time does not reset the counter
        }
        f.fighter->TakeDamage(0.01f, DamageType::Punch);
        EXPECT_FALSE(f.fighter->Standing());
        // The punch that knocks down is not left in the count. It goes straight back to 0, for the
        // bot from 3 and for the player from 4.
        EXPECT_EQ(f.fighter->PunchCountSinceKnockout(), 0);
    }
}

TEST_F(FighterCombat, PunchesWhileDownCountAndTheFirstAfterGettingUpKnocksDownAgain) {
    TestFighter f = Add("Bot", {0, 0, 0});
    f.fighter->Init();
    Step(10, DT);
    // The fourth punch fells the bot and clears the counter. The next four arrive while it lies
    // there and bring the count to 4 without a reset, so the first one after it stands finds the
    // limit already passed.
    for (int i = 0; i < 4; ++i) f.fighter->TakeDamage(0.01f, DamageType::Punch);
    ASSERT_FALSE(f.fighter->Standing());
    for (int i = 0; i < 4; ++i) f.fighter->TakeDamage(0.01f, DamageType::Punch);
    EXPECT_EQ(f.fighter->PunchCountSinceKnockout(), 4); // no knock-out while down
    ASSERT_TRUE(WaitUntilStanding(f, 12.f));
    f.fighter->TakeDamage(0.01f, DamageType::Punch);
    EXPECT_FALSE(f.fighter->Standing());
    EXPECT_EQ(f.fighter->PunchCountSinceKnockout(), 0);
}

TEST_F(FighterCombat, OtherDamageKindsDoNotCount) {
    TestFighter f = Add("Bot", {0, 0, 0});
    f.fighter->Init();
    // Four hits, as many as would fell a bot if they were punches.
    for (DamageType t : {DamageType::Bullet, DamageType::Fire, DamageType::MeleeWeapon, DamageType::Thrower})
        f.fighter->TakeDamage(0.01f, t);
    EXPECT_EQ(f.fighter->PunchCountSinceKnockout(), 0);
    EXPECT_TRUE(f.fighter->Standing());
}

TEST_F(FighterCombat, APunchKnockOutMakesTheHolderDropItsWeapon) {
    TestFighter f = Add("Bot", {0, 0, 0});
    f.fighter->Init();
    Step(2, DT);
    Weapon* w = AddWeapon(WeaponType::Melee);
    f.fighter->PickUp(*w);
    ASSERT_TRUE(f.fighter->Holding());
    // Three punches stay below a bot's limit of four, so the weapon must survive them and fall
    // with the next.
    for (int i = 0; i < 3; ++i) f.fighter->TakeDamage(0.01f, DamageType::Punch);
    EXPECT_TRUE(f.fighter->Holding());
    f.fighter->TakeDamage(0.01f, DamageType::Punch);
    EXPECT_FALSE(f.fighter->Holding());
    // A dropped weapon hangs under the fighter's root, not under the hand it was held in, and no
    // longer names a holder.
    EXPECT_EQ(w->GetTransform()->Parent(), f.root->GetTransform());
    EXPECT_EQ(w->Holder(), nullptr);
}

// ---- health ----

TEST_F(FighterCombat, DamageIsHalvedForThePlayerBelowHalfHealth) {
    struct Case {
        const char* name;
        bool isPlayer;
        float health;
        DamageType type;
        float expected;
    };
    // The halving starts strictly below 0.5. A player at 0.4 loses 0.03 of the 0.06 and keeps
    // 0.37, while one at exactly 0.5 loses all 0.06 and keeps 0.44. A bot at 0.4 gets no such help
    // and drops to 0.34.
    const Case cases[] = {
        {"player below half, punch", true, 0.4f, DamageType::Punch, 0.4f - 0.03f},
        {"player below half, bullet", true, 0.4f, DamageType::Bullet, 0.4f - 0.03f},
        {"player at exactly half", true, 0.5f, DamageType::Punch, 0.5f - 0.06f},
        {"player above half", true, 0.8f, DamageType::Fire, 0.8f - 0.06f},
        {"bot below half", false, 0.4f, DamageType::Punch, 0.4f - 0.06f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter spreads the fighters 3 apart, because those of earlier cases stay in the
        // world.
        TestFighter f = Add(c.name, {static_cast<float>(n++) * 3.f, 0, 5}, c.isPlayer);
        f.fighter->Init();
        f.bar->SetValue(c.health);
        f.fighter->TakeDamage(0.06f, c.type);
        EXPECT_NEAR(f.fighter->Health(), c.expected, 1e-6f);
    }
}

TEST_F(FighterCombat, HealthIsClampedToZeroAndOne) {
    TestFighter f = Add("Bot", {0, 0, 0});
    f.fighter->Init();
    f.bar->SetValue(0.9f);
    // Negative damage heals: 0.9 + 0.5 would be 1.4, and the clamp stops it at 1.
    f.fighter->TakeDamage(-0.5f, DamageType::Bullet);
    EXPECT_FLOAT_EQ(f.fighter->Health(), 1.f);
    f.fighter->TakeDamage(3.f, DamageType::Bullet);
    EXPECT_FLOAT_EQ(f.fighter->Health(), 0.f);
    f.fighter->TakeDamage(0.2f, DamageType::Bullet); // already dead: stays at 0
    EXPECT_FLOAT_EQ(f.fighter->Health(), 0.f);
}

TEST_F(FighterCombat, ZeroDamageStartsNoBarAnimation) {
    TestFighter f = Add("Bot", {0, 0, 0});
    GameObject* fill = f.bar->GetGameObject()->AddChild("Green");
    auto* green = fill->AddComponent<UiImage>();
    f.bar->green = green;
    f.fighter->Init();
    Step(60, DT); // the bar's own start-up tween settles on 1
    // A marker value that matches no health in this test. A tween started by the zero hit would
    // pull the fill away from 0.3 towards the full bar; the later hit of 0.1 shows that a real one
    // does move it, to 0.9.
    green->SetFillAmount(0.3f);
    f.fighter->TakeDamage(0.f, DamageType::Bullet);
    RunFor(1.f, DT);
    EXPECT_FLOAT_EQ(green->FillAmount(), 0.3f);
    EXPECT_FLOAT_EQ(f.fighter->Health(), 1.f);
    f.fighter->TakeDamage(0.1f, DamageType::Bullet);
    RunFor(1.f, DT);
    EXPECT_NEAR(green->FillAmount(), 0.9f, 1e-4f);
}

TEST_F(FighterCombat, AFighterWithoutAHealthBarLogsOnceAndSurvives) {
    Parts parts;
    parts.healthBar = false;
    TestFighter f = Add("Bot", {0, 0, 0}, false, 0, parts);
    f.fighter->Init();
    // Capturing starts after Init, so the count covers just the two hits. Together they would
    // empty a full bar, yet a fighter without one must not be taken for dead.
    LogCapture log;
    f.fighter->TakeDamage(0.5f, DamageType::Bullet);
    f.fighter->TakeDamage(0.5f, DamageType::Bullet);
    EXPECT_EQ(log.Count("without a health bar"), 1);
    EXPECT_FALSE(f.fighter->Death());
}

TEST_F(FighterCombat, DeathSlowsTimeKeepsTheFighterDownAndHappensOnce) {
    TestFighter f = Add("Bot", {0, 0, 0});
    f.fighter->Init();
    Step(5, DT);
    // A hit of 0.1 is more than the 0.05 left, so it kills and the health stops at 0 instead of
    // -0.05.
    f.bar->SetValue(0.05f);
    LogCapture log;
    f.fighter->TakeDamage(0.1f, DamageType::Bullet);
    EXPECT_TRUE(f.fighter->Death());
    // With getting up forbidden, the puppet stays down after the death.
    EXPECT_FALSE(f.puppet->CanGetUp());
    EXPECT_FALSE(f.fighter->Standing());
    EXPECT_FLOAT_EQ(f.fighter->Health(), 0.f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    f.fighter->TakeDamage(0.1f, DamageType::Punch); // thrown again, no second death
    EXPECT_EQ(log.Count("died with no match running"), 1);
    RunFor(8.f, DT);
    EXPECT_FALSE(f.fighter->Standing()); // never gets up
    // The death left the time scale at 0.5. It is set through a static call, so it is put back
    // before the test ends.
    Time::SetTimeScale(1.f);
}

// ---- attacks ----

TEST_F(FighterCombat, AttackTypeFollowsTheHeldWeapon) {
    struct Case {
        WeaponType type;
        float expected;
    };
    // One fighter goes through all the cases. The weapon kinds are spread in thirds over 0 to 1,
    // and Boxing shares 0 with bare hands.
    TestFighter f = Add("Bot", {0, 0, 0});
    f.fighter->Init();
    Step(2, DT);
    EXPECT_FLOAT_EQ(f.animator->GetFloat("AttackType"), 0.f);
    for (const Case& c : {Case{WeaponType::Melee, 1.f / 3.f}, Case{WeaponType::Shooting, 2.f / 3.f},
                          Case{WeaponType::Thrower, 1.f}, Case{WeaponType::Boxing, 0.f}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Weapon* w = AddWeapon(c.type);
        f.fighter->PickUp(*w);
        EXPECT_FLOAT_EQ(f.animator->GetFloat("AttackType"), c.expected);
        // Needed before the next round too: a fighter that still holds a weapon refuses another,
        // and AttackType would keep the old value.
        f.fighter->Drop();
        EXPECT_FLOAT_EQ(f.animator->GetFloat("AttackType"), 0.f);
    }
}

TEST_F(FighterCombat, AttackSensorRadiusFollowsTheWeapon) {
    TestFighter f = Add("Bot", {0, 0, 0});
    // Set before Init, since the sensor is expected to have this radius as soon as Init returns.
    f.fighter->config.baseAttackRange = 1.1f;
    f.fighter->Init();
    EXPECT_FLOAT_EQ(f.sensorSphere->Radius(), 1.1f);
    Weapon* w = AddWeapon(WeaponType::Shooting, 2.4f);
    f.fighter->PickUp(*w);
    EXPECT_FLOAT_EQ(f.sensorSphere->Radius(), 2.4f);
    EXPECT_FLOAT_EQ(f.fighter->AttackRange(), 2.4f);
    // a second weapon is refused while one is held
    Weapon* other = AddWeapon(WeaponType::Melee, 3.f);
    // The refusal must leave both the weapon and the radius alone; taking the second one would
    // show as 3.
    f.fighter->PickUp(*other);
    EXPECT_EQ(f.fighter->GetWeapon(), w);
    EXPECT_FLOAT_EQ(f.sensorSphere->Radius(), 2.4f);
    f.fighter->Drop();
    EXPECT_FLOAT_EQ(f.sensorSphere->Radius(), 1.1f);
}

TEST_F(FighterCombat, PickUpPutsTheWeaponInTheHandAndDropGivesItAFreshBody) {
    TestFighter f = Add("Bot", {0, 0, 0});
    f.fighter->Init();
    Step(2, DT);
    Weapon* w = AddWeapon(WeaponType::Melee);
    // An unusual mass marks the weapon's first body. Finding the default mass after the drop
    // proves that the body is new and not the old one brought back.
    w->GetComponent<Rigidbody>()->SetMass(7.f);
    f.fighter->PickUp(*w);
    EXPECT_EQ(w->Holder(), f.fighter);
    EXPECT_EQ(w->GetTransform()->Parent(), f.fighter->GetWeaponHolder()->GetTransform());
    EXPECT_EQ(w->GetTransform()->LocalPosition(), Vector3(0.f));
    Collider* blade = w->GetComponent<BoxCollider>();
    // Without these ignored pairs the weapon would collide with the hand that carries it.
    for (const Handle<Collider>& hand : f.fighter->RightHandMuscle()->colliders)
        EXPECT_TRUE(Physics::GetIgnoreCollision(blade, hand.Get()));
    // The old body is looked for after a step, so its removal need not be immediate. A held weapon
    // has no Rigidbody of its own.
    Step(1, DT);
    EXPECT_EQ(w->GetComponent<Rigidbody>(), nullptr);
    // Moves real time on between pick-up and drop, so a drop time stamped at the pick-up would be
    // smaller than the value read just before the drop.
    clock->Advance(0.5);
    Step(1, DT);
    float before = Time::RealtimeSinceStartup();
    f.fighter->Drop();
    Rigidbody* fresh = w->GetComponent<Rigidbody>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->Mass(), Rigidbody().Mass());
    EXPECT_GE(w->DropTime(), before);
    EXPECT_EQ(w->GetTransform()->Parent(), f.root->GetTransform());
}

TEST_F(FighterCombat, AWeaponHolderIgnoresPunchEvents) {
    TestFighter a = Add("A", {0, 0, 0}, true, 0);
    TestFighter b = Add("B", {0, 0, 0.9f}, false, 180);
    // A wide impact radius, so a miss cannot explain why the health stays full while the weapon is
    // held.
    a.fighter->config.baseImpactRadius = 1.6f;
    InitAll();
    Step(10, DT);
    Weapon* w = AddWeapon(WeaponType::Melee);
    a.fighter->PickUp(*w);
    a.fighter->OnAnimationEvent("right_punch");
    a.fighter->OnAnimationEvent("left_punch");
    EXPECT_FLOAT_EQ(b.fighter->Health(), 1.f);
    a.fighter->Drop();
    a.fighter->OnAnimationEvent("a_step"); // any other event does nothing
    EXPECT_FLOAT_EQ(b.fighter->Health(), 1.f);
    // The counter-check: with empty hands the same event from the same place does hurt.
    a.fighter->OnAnimationEvent("right_punch");
    EXPECT_LT(b.fighter->Health(), 1.f);
}

TEST_F(FighterCombat, APunchOnlyLandsOnAnotherFightersHead) {
    struct Case {
        const char* name;
        bool atOwnHead; // else at the other's hips
        float radius;
    };
    TestFighter a = Add("A", {0, 0, 0}, true);
    TestFighter b = Add("B", {0, 0, 2.f}, false, 180);
    auto fx = GameObject::CreateTemplate("HitFX");
    a.fighter->config.hitFX = fx.get();
    InitAll();
    Step(10, DT);
    // At 0.45 the sphere reaches colliders but not the opponent's head. Both cases therefore do
    // hit something and must be turned down by what was hit.
    for (const Case& c : {Case{"the other's hips, arms and legs only", false, 0.45f},
                          Case{"the puncher's own head only", true, 0.45f}}) {
        SCOPED_TRACE(c.name);
        a.fighter->config.baseImpactRadius = c.radius;
        // A landed punch adds its effect as a child of the puncher's root, so an unchanged count
        // means that no effect was spawned.
        int children = a.root->ChildCount();
        Vector3 center = c.atOwnHead ? a.HeadPosition() : b.MuscleOf(HumanoidBone::Hips).GetTransform()->Position();
        a.fighter->Punch(center);
        // Guards the checks below, which would also pass if the punch had touched nothing at all.
        EXPECT_FALSE(a.fighter->HitColliders().empty());
        EXPECT_FLOAT_EQ(b.fighter->Health(), 1.f);
        EXPECT_FLOAT_EQ(a.fighter->Health(), 1.f);
        EXPECT_FALSE(b.body->Pushing());
        EXPECT_EQ(a.root->ChildCount(), children);
        EXPECT_EQ(b.fighter->PunchCountSinceKnockout(), 0);
        // A full pin weight shows that the head muscle took no physical hit either.
        EXPECT_FLOAT_EQ(b.MuscleOf(HumanoidBone::Head).props.pinWeight, 1.f);
    }
}

TEST_F(FighterCombat, AHeadPunchHurtsAndPushesTheVictim) {
    TestFighter a = Add("A", {0, 0, 0}, true);
    TestFighter b = Add("B", {0, 0, 1.0f}, false, 180);
    auto fx = GameObject::CreateTemplate("HitFX");
    a.fighter->config.hitFX = fx.get();
    InitAll();
    Step(10, DT);
    int children = a.root->ChildCount();
    Vector3 head = b.HeadPosition();
    // The fist lands 0.3 in front of the head, on the puncher's side, which gives the push a clear
    // direction away from it.
    Vector3 center = head + Vector3(0, 0, -0.3f);
    a.fighter->Punch(center);
    EXPECT_LT(b.fighter->Health(), 1.f);
    // One punch costs at most 0.08 of the bar; the last term only absorbs rounding.
    EXPECT_GE(b.fighter->Health(), 1.f - 0.08f - 1e-6f);
    EXPECT_EQ(b.fighter->PunchCountSinceKnockout(), 1);
    EXPECT_FLOAT_EQ(a.fighter->Health(), 1.f);
    // the player's punch pushes for 0.3 to 0.6 s, away from the fist
    EXPECT_TRUE(b.body->Pushing());
    EXPECT_GE(b.body->PushDuration(), 0.3f);
    EXPECT_LE(b.body->PushDuration(), 0.6f);
    EXPECT_TRUE(b.body->IsSprinting());
    // The push runs from the fist to the walking body's position, not to the head that was struck,
    // and its height part is not flattened away.
    Vector3 expected = Vec::Normalized(b.body->Position() - center);
    EXPECT_NEAR(glm::length(b.body->PushDirection() - expected), 0.f, 1e-4f);
    // the hit effect sits where the fist landed, under the puncher
    ASSERT_EQ(a.root->ChildCount(), children + 1);
    // Children are counted from 0, so the old count is the index of the newly added one.
    Transform* spawned = a.root->GetTransform()->GetChild(children);
    EXPECT_NEAR(glm::length(spawned->Position() - center), 0.f, 1e-4f);
    // the head took the physical hit: it came off its pin
    EXPECT_LT(b.MuscleOf(HumanoidBone::Head).props.pinWeight, 1.f);
}

TEST_F(FighterCombat, PushDurationRangesBySide) {
    TestFighter player = Add("P", {0, 0, 0}, true);
    TestFighter bot = Add("B", {3, 0, 0}, false);
    // The minimums start above the allowed ranges and the maximums at 0, so the first samples
    // replace them.
    float pMin = 1, pMax = 0, bMin = 1, bMax = 0;
    // Many draws are needed for the last two checks, which ask for spread and not just for bounds.
    // If a bot's draws are even over 0 to 0.5, one misses the part below 0.1 four times in five,
    // and 400 misses in a row are practically impossible.
    for (int i = 0; i < 400; ++i) {
        float p = player.fighter->PushDuration({1, 0, 0});
        float b = bot.fighter->PushDuration({1, 0, 0});
        pMin = std::min(pMin, p), pMax = std::max(pMax, p);
        bMin = std::min(bMin, b), bMax = std::max(bMax, b);
    }
    EXPECT_GE(pMin, 0.3f);
    EXPECT_LE(pMax, 0.6f);
    EXPECT_GE(bMin, 0.f);
    EXPECT_LE(bMax, 0.5f);
    EXPECT_LT(bMin, 0.1f);
    EXPECT_GT(pMax, 0.5f);
}

TEST_F(FighterCombat, TheAttackPulseFindsAnOpponentInReach) {
    TestFighter a = Add("A", {0, 0, 0});
    TestFighter b = Add("B", {0, 0, 1.1f}, false, 180);
    TestFighter far = Add("Far", {6, 0, 6});
    a.fighter->isDummy = b.fighter->isDummy = far.fighter->isDummy = true; // no wandering
    InitAll();
    StartAll();
    // One second is enough for the pulse started by StartAll to fire. A and B stand 1.1 apart,
    // while the third is more than 7 from either and must find nobody.
    RunFor(1.f, DT);
    EXPECT_EQ(a.fighter->DetectTarget(), b.fighter);
    EXPECT_EQ(b.fighter->DetectTarget(), a.fighter);
    EXPECT_EQ(far.fighter->DetectTarget(), nullptr);
    EXPECT_GT(a.fighter->AttackTime(), 0.f);
}

TEST_F(FighterCombat, InputAttackIgnoresTheCancel) {
    TestFighter a = Add("A", {0, 0, 0}, true);
    a.fighter->Init();
    InputActionContext context;
    // The cancel is tried first, while both triggers are still clear; after a real attack a set
    // trigger would hide the result.
    context.phase = InputActionPhase::Cancelled;
    a.fighter->Attack(context);
    EXPECT_FALSE(a.animator->GetTrigger("Punch1") || a.animator->GetTrigger("Punch2"));
    context.phase = InputActionPhase::Started;
    a.fighter->Attack(context);
    // Either trigger counts, because an attack may start one punch or the other.
    EXPECT_TRUE(a.animator->GetTrigger("Punch1") || a.animator->GetTrigger("Punch2"));
}

TEST_F(FighterCombat, EndOfMatchFreezesTheBodyAndSurvivorsCheer) {
    TestFighter a = Add("A", {0, 0, 0});
    TestFighter b = Add("B", {3, 0, 0});
    InitAll();
    StartAll();
    EXPECT_TRUE(a.fighter->Active());
    // A fighter that may not get up counts as beaten, which is the state a death leaves behind, so
    // it must not cheer.
    b.puppet->SetCanGetUp(false);
    for (TestFighter& f : fighters) f.fighter->OnEndGame();
    EXPECT_FALSE(a.fighter->Active());
    EXPECT_TRUE(a.body->IsDisabled());
    EXPECT_TRUE(a.animator->GetBool("Victory"));
    EXPECT_FALSE(b.animator->GetBool("Victory"));
    EXPECT_FLOAT_EQ(a.animator->GetFloat("Velocity"), 0.f);
}

TEST_F(FighterCombat, BalanceLostSilencesTheAttackLayer) {
    TestFighter a = Add("A", {0, 0, 0});
    a.fighter->Init();
    // The handlers are first called by hand with the puppet still upright, to test them alone. The
    // Unpin further down then shows that Init connected them to the puppet.
    a.fighter->OnLoseBalance();
    EXPECT_FLOAT_EQ(a.animator->LayerWeight(1), 0.f);
    a.fighter->OnRegainBalance();
    EXPECT_FLOAT_EQ(a.animator->LayerWeight(1), 1.f);
    // and through the puppet itself
    a.puppet->Unpin();
    EXPECT_FLOAT_EQ(a.animator->LayerWeight(1), 0.f);
}

} // namespace

namespace {

class WeaponPickUp : public FighterWorld {};

TEST_F(WeaponPickUp, AStandingEmptyHandedFighterOnTheRightLayerTakesIt) {
    TestFighter f = Add("Bot", {0, 0, 0});
    TestFighter g = Add("Other", {3, 0, 0});
    InitAll();
    Step(5, DT);
    // The colliders are handed to OnPickUpTrigger directly, so no fighter has to walk onto the
    // weapon.
    Collider* body = f.body->GetComponent<CapsuleCollider>();
    Collider* otherBody = g.body->GetComponent<CapsuleCollider>();

    struct Case {
        const char* name;
        int layer;
        bool taken;
    };
    Weapon* w = AddWeapon(WeaponType::Melee);
    // The refused layer comes first, because the second case takes the same weapon. That case also
    // leaves the fighter on the body layer, so the next refusal below is due to its full hands.
    for (const Case& c : {Case{"an arena prop's layer", 12, false}, Case{"the body layer", CHARACTER_LAYER, true}}) {
        SCOPED_TRACE(c.name);
        f.body->GetGameObject()->SetLayer(c.layer);
        w->OnPickUpTrigger(*body);
        EXPECT_EQ(f.fighter->GetWeapon() == w, c.taken);
        EXPECT_EQ(w->Holder() == f.fighter, c.taken);
    }
    // a holder walks through a second weapon: nothing happens
    Weapon* second = AddWeapon(WeaponType::Shooting);
    second->OnPickUpTrigger(*body);
    EXPECT_EQ(second->Holder(), nullptr);
    EXPECT_EQ(f.fighter->GetWeapon(), w);
    // a dropped weapon waits three real seconds, whoever comes
    f.fighter->Drop();
    // The other fighter comes for it, so the wait belongs to the weapon and not to the one who
    // dropped it.
    w->OnPickUpTrigger(*otherBody);
    EXPECT_EQ(w->Holder(), nullptr);
    // 2.9 s is still inside the wait; the further 0.2 s below brings it past three.
    clock->Advance(2.9);
    Step(1, DT);
    w->OnPickUpTrigger(*otherBody);
    EXPECT_EQ(w->Holder(), nullptr);
    clock->Advance(0.2);
    Step(1, DT);
    w->OnPickUpTrigger(*otherBody);
    EXPECT_EQ(w->Holder(), g.fighter);
}

TEST_F(WeaponPickUp, AFighterLyingDownLeavesItThere) {
    TestFighter f = Add("Bot", {0, 0, 0});
    InitAll();
    Step(5, DT);
    f.puppet->Unpin();
    Weapon* w = AddWeapon(WeaponType::Melee);
    w->OnPickUpTrigger(*f.body->GetComponent<CapsuleCollider>());
    EXPECT_EQ(w->Holder(), nullptr);
    EXPECT_FALSE(f.fighter->Holding());
    // The refused pick-up left the weapon's own list of colliders as it was, with one entry.
    EXPECT_EQ(w->WeaponColliders().size(), 1u);
}

} // namespace

namespace {

/// Counts the contacts a weapon is told about.
class ContactWeapon : public Weapon {
    PLATFORM_COMPONENT(ContactWeapon)
    int contacts = 0;
    // A borrowed pointer to the last fighter passed in, for comparison only.
    CharacterBase* struck = nullptr;
    // Records the call and leaves out the base class's handling, so the test sees whether the
    // contact arrived and nothing else happens to the fighter.
    void OnMeleeContact(CharacterBase& fighter, const MuscleCollision&) override {
        ++contacts;
        struck = &fighter;
    }
};

class MeleeRelay : public FighterWorld {};

TEST_F(MeleeRelay, MuscleContactsWithATaggedWeaponReachTheWeapon) {
    TestFighter f = Add("Bot", {0, 0, 0});
    f.fighter->Init();
    GameObject* go = GameObject::Create("Club");
    auto* club = go->AddComponent<ContactWeapon>();
    // Built by hand instead of by physics. The muscle collision keeps a pointer to this local
    // record, so the record has to outlive the calls below.
    Collision contact;
    contact.gameObject = go;
    MuscleCollision collision;
    collision.muscleIndex = 0;
    collision.collision = &contact;

    f.fighter->OnMuscleCollision(collision); // not tagged: ignored
    EXPECT_EQ(club->contacts, 0);
    // The object already had its weapon component when it was ignored, so the tag is what opens
    // the way.
    go->SetTag(Weapon::TAG);
    f.puppet->onMuscleCollision.Invoke(collision); // through the puppet's broadcast
    // Exactly one more contact: Init listens to the puppet once, and the call before the tagging
    // left no trace.
    EXPECT_EQ(club->contacts, 1);
    EXPECT_EQ(club->struck, f.fighter);
    MuscleCollision empty;
    f.fighter->OnMuscleCollision(empty); // no collision record: ignored
    EXPECT_EQ(club->contacts, 1);
}

} // namespace
