/*
 * Drives a CharacterMovement body through small physics scenes and checks where it ends up, how
 * fast it goes and whether it stands on the ground. The usual path is a floor, a body with its
 * feet at a given point, settings, Settle, a movement direction, a number of steps, and then the
 * readings. Settling comes before the direction so that the measured part starts from a grounded
 * body at rest. A step lasts 0.02 s, so 50 steps are one second, and the expected speeds and
 * distances are worked out from that. Tests that loop over scenes replace the fixture's world for
 * each one, which makes pointers from the previous round useless.
 */
#include "MovementTest.h"

#include <cmath>
#include <vector>

using namespace platform;

namespace {

class CharacterMovementTest : public MovementTest {};

} // namespace

TEST_F(CharacterMovementTest, AcceleratesToWalkSpeedAndHoldsIt) {
    Floor();
    CharacterMovement* body = Body({0, 0, 0});
    body->SetMaxWalkSpeed(4);
    body->SetAcceleration(20);
    Settle(body);
    ASSERT_TRUE(body->IsOnGround());
    body->SetMovementDirection({0, 0, 1});
    // 20 m/s² gains 0.4 m/s per step until the 4 m/s cap after 10 steps
    struct Case {
        int steps;
        float speed;
    };
    int done = 0;
    // The step counts are totals since the start, not per case: the loop runs 1, 2, 2, 5 and 20
    // further steps. The cases must therefore stay in ascending order. The last one checks that
    // the speed holds at the cap instead of creeping past it.
    for (Case c : std::vector<Case>{{1, 0.4f}, {3, 1.2f}, {5, 2.0f}, {10, 4.0f}, {30, 4.0f}}) {
        Steps(c.steps - done);
        done = c.steps;
        EXPECT_NEAR(body->Speed(), c.speed, 1e-3f) << "after " << c.steps << " steps";
    }
    float z = body->Position().z;
    Steps(50); // one second at full speed
    // Comparing against z taken at full speed leaves the acceleration phase out, so 50 steps of
    // 0.02 s at 4 m/s give exactly 4 m.
    EXPECT_NEAR(body->Position().z - z, 4.f, 1e-3f);
    EXPECT_NEAR(body->Position().y, CharacterMovement::SKIN, 2e-3f);
    EXPECT_TRUE(body->IsOnGround());
}

TEST_F(CharacterMovementTest, AnalogLengthSprintAndCrouchSetTheTopSpeed) {
    Floor();
    CharacterMovement* body = Body({0, 0, 0});
    body->SetMaxWalkSpeed(4);
    body->SetMaxSprintSpeed(7);
    body->SetMaxCrouchSpeed(1.5f);
    Settle(body);
    struct Case {
        const char* name;
        Vector3 direction;
        bool sprint;
        bool crouch;
        float speed;
    };
    // The length of the direction scales the walk speed and is clamped to 1: 0.5 gives 2 m/s,
    // while a length of 3 still gives 4 m/s and not 12.
    for (const Case& c : std::vector<Case>{{"half stick", {0.5f, 0, 0}, false, false, 2.f},
                                           {"over-long stick is clamped", {0, 0, 3}, false, false, 4.f},
                                           {"sprint", {0, 0, 1}, true, false, 7.f},
                                           {"crouch", {1, 0, 0}, false, true, 1.5f}}) {
        // The same body runs through all cases and carries its speed over from one to the next.
        // Sprint and crouch are therefore switched on or off explicitly each time, or the sprint
        // would leak into the crouch case.
        body->SetMovementDirection(c.direction);
        if (c.sprint)
            body->Sprint();
        else
            body->StopSprinting();
        if (c.crouch)
            body->Crouch();
        else
            body->UnCrouch();
        Steps(40);
        EXPECT_NEAR(body->Speed(), c.speed, 1e-3f) << c.name;
    }
}

TEST_F(CharacterMovementTest, BrakesToAStopWithoutADirection) {
    Floor();
    CharacterMovement* body = Body({0, 0, 0});
    body->SetDeceleration(10);
    Settle(body);
    body->SetMovementDirection({1, 0, 0});
    Steps(40);
    // This test leaves the walk speed at its default, and the braking numbers below only work from
    // 4 m/s.
    ASSERT_NEAR(body->Speed(), 4.f, 1e-3f);
    body->SetMovementDirection(Vector3(0));
    Steps(10); // 10 m/s² takes 0.2 m/s per step
    EXPECT_NEAR(body->Speed(), 2.f, 1e-3f);
    // Only 10 of these 20 steps are needed to get from 2 m/s to rest. The exact comparison with 0
    // shows that braking ends at zero and neither overshoots into reverse nor fades out slowly.
    Steps(20);
    EXPECT_EQ(body->Speed(), 0.f);
}

TEST_F(CharacterMovementTest, SlidesAlongAWallInsteadOfStopping) {
    Floor();
    Box("Wall", {0, 1, 2.5f}, {40, 2, 1}); // its face at z = 2
    CharacterMovement* body = Body({0, 0, 0});
    Settle(body);
    // Normalized so that the body asks for the full 4 m/s. Each axis then gets 4 * 0.707 = 2.83
    // m/s, and the wall should take away the z part only.
    body->SetMovementDirection(Vec::Normalized(Vector3(1, 0, 1)));
    Steps(100);
    // Two seconds at 2.83 m/s would be 5.66 m, so the 4.5 m asked for along x leaves room for
    // speeding up and for the first contact with the wall.
    Vector3 p = body->Position();
    EXPECT_LE(p.z, 2.f - body->Radius() + 1e-3f); // never inside the wall
    EXPECT_GT(p.z, 2.f - body->Radius() - 0.05f); // pressed against it
    // along the wall at the tangential part of 4 m/s: about 2.83 m/s after the first metres
    EXPECT_GT(p.x, 4.5f);
    EXPECT_NEAR(body->Velocity().x, 4.f * std::sqrt(0.5f), 0.05f);
    EXPECT_NEAR(body->Velocity().z, 0.f, 0.05f);
}

TEST_F(CharacterMovementTest, StopsInACornerOfTwoWalls) {
    Floor();
    // The two inner faces lie at z = 2 and x = 2. Sliding along either wall leads into the other,
    // so no free direction is left and the speed has to drop to nearly zero instead of jittering
    // between them.
    Box("WallZ", {0, 1, 2.5f}, {10, 2, 1});
    Box("WallX", {2.5f, 1, 0}, {1, 2, 10});
    CharacterMovement* body = Body({0, 0, 0});
    Settle(body);
    body->SetMovementDirection(Vec::Normalized(Vector3(1, 0, 1)));
    Steps(100);
    EXPECT_NEAR(body->Position().x, 2.f - body->Radius(), 0.05f);
    EXPECT_NEAR(body->Position().z, 2.f - body->Radius(), 0.05f);
    EXPECT_LT(body->Speed(), 0.05f);
}

TEST_F(CharacterMovementTest, StepsUpALowLedgeButNotAHighOne) {
    struct Case {
        float height;
        bool climbs;
    };
    for (Case c : std::vector<Case>{{0.1f, true}, {0.25f, true}, {0.45f, false}, {1.0f, false}}) {
        SCOPED_TRACE(c.height);
        // A new world for each height, so that the ledge and body of the previous round are not in
        // the way. Floor and Body have to be called again after this.
        world = std::make_unique<World>(clock);
        Floor();
        // The centre sits at half the height so that the box stands on the floor and its top lies
        // exactly at c.height.
        Box("Ledge", {6, c.height * 0.5f, 0}, {8, c.height, 10}); // from x = 2 to 10
        CharacterMovement* body = Body({0, 0, 0});
        // The offset of 0.3 m falls between the cases: 0.25 m is climbed, 0.45 m blocks like a
        // wall.
        body->SetStepOffset(0.3f);
        Settle(body);
        body->SetMovementDirection({1, 0, 0});
        Steps(75); // 1.5 s: about 5 m of walking
        Vector3 p = body->Position();
        if (c.climbs) {
            EXPECT_GT(p.x, 3.f);
            EXPECT_NEAR(p.y, c.height + CharacterMovement::SKIN, 0.01f);
            EXPECT_TRUE(body->IsOnGround());
        } else {
            // A blocked body stops with its side at the face at x = 2, so its centre is one radius
            // short of it. The height check below also rules out a body that hangs partway up the
            // ledge.
            EXPECT_NEAR(p.x, 2.f - body->Radius(), 0.05f);
            EXPECT_LT(p.y, 0.05f);
        }
    }
}

TEST_F(CharacterMovementTest, ClimbsAWalkableSlopeButNotASteepOne) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : std::vector<Case>{{20, true}, {35, true}, {55, false}, {70, false}}) {
        SCOPED_TRACE(c.degrees);
        world = std::make_unique<World>(clock);
        Floor();
        // a slab tilted about z whose top face rises toward +x from the foot at x = 2
        float length = 8;
        float rad = c.degrees * Mathf::Deg2Rad;
        Vector3 foot(2, 0, 0);
        Vector3 along(std::cos(rad), std::sin(rad), 0);
        Vector3 normal(-std::sin(rad), std::cos(rad), 0);
        // The box is placed by its centre, so go half the length up the slope from the foot and
        // half the 1 m thickness down from the top face. At 20° that is (2 + 3.76 + 0.17, 1.37 -
        // 0.47), about (5.93, 0.90), which puts the lower end of the top face right at the foot.
        Vector3 center = foot + along * (length * 0.5f) - normal * 0.5f;
        Box("Ramp", center, {length, 1, 10}, {0, 0, c.degrees});
        CharacterMovement* body = Body({0, 0, 0});
        // The limit of 45° lies between the 35° ramp, which has to be walkable, and the 55° one,
        // which does not.
        body->SetSlopeLimit(45);
        Settle(body);
        body->SetMovementDirection({1, 0, 0});
        Steps(100);
        Vector3 p = body->Position();
        if (c.climbs) {
            EXPECT_GT(p.y, 1.f);
            EXPECT_TRUE(body->IsOnGround());
        } else {
            EXPECT_LT(p.y, 0.35f);
            EXPECT_LT(p.x, 2.f);
        }
    }
}

TEST_F(CharacterMovementTest, FallsOffAnEdgeAndLands) {
    Floor();
    Box("Platform", {0, 1, 0}, {4, 2, 4}); // top at y = 2, edge at x = 2
    CharacterMovement* body = Body({0, 2, 0});
    Settle(body);
    ASSERT_TRUE(body->IsOnGround());
    body->SetMovementDirection({1, 0, 0});
    bool fell = false, landed = false;
    float lowestVertical = 0;
    // Stops at the first landing, so the readings below describe that moment. The cap of 150 steps
    // is 3 s, far more than the walk to the edge and the drop of about 0.64 s need, and keeps a
    // body that never lands from looping forever.
    for (int i = 0; i < 150 && !landed; ++i) {
        Steps(1);
        if (body->IsFalling()) {
            fell = true;
            EXPECT_FALSE(body->OnGround());
            lowestVertical = std::min(lowestVertical, body->Velocity().y);
        }
        // The body starts on the ground, so without asking for a fall first this would count as
        // landed in the very first step.
        if (fell && body->IsOnGround()) landed = true;
    }
    EXPECT_TRUE(fell);
    EXPECT_TRUE(landed);
    EXPECT_LT(lowestVertical, -4.f); // a 2 m drop under 9.81 m/s² reaches about 6 m/s
    EXPECT_NEAR(body->Position().y, CharacterMovement::SKIN, 2e-3f);
    EXPECT_GT(body->Position().x, 2.f);
    EXPECT_TRUE(body->WasOnGround() || body->IsOnGround());
}

TEST_F(CharacterMovementTest, UpwardLaunchLeavesTheGroundOnlyWithTheConstraintPaused) {
    // The launch is the same in both rounds. While the ground constraint is active it holds the
    // body down and the upward 6 m/s is lost; with the constraint paused the body flies.
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        world = std::make_unique<World>(clock);
        Floor();
        CharacterMovement* body = Body({0, 0, 0});
        Settle(body);
        // The pause must come before the launch is stepped. It lasts 0.1 s, which is 5 steps, and
        // by then a body rising at 6 m/s is well clear of the floor.
        if (paused) body->PauseGroundConstraint(0.1f);
        body->LaunchCharacter({2, 6, 0});
        float highest = 0;
        bool left = false;
        // 100 steps are 2 s, while the flight takes about 2 * 6 / 9.81 = 1.22 s, so the paused
        // round has landed again before the final ground check.
        for (int i = 0; i < 100; ++i) {
            Steps(1);
            highest = std::max(highest, body->Position().y);
            left = left || !body->IsOnGround();
        }
        EXPECT_EQ(left, paused);
        if (paused)
            EXPECT_NEAR(highest, 36.f / (2 * 9.81f), 0.15f); // v² / 2g
        else
            EXPECT_LT(highest, 0.02f);
        EXPECT_TRUE(body->IsOnGround());     // back down by the end
        // the horizontal part pushes it either way: far through the air, or the 0.04 + 0.03 +
        // 0.02 + 0.01 m it slides while braking at 25 m/s² on the ground
        if (paused)
            EXPECT_GT(body->Position().x, 0.1f);
        else
            EXPECT_NEAR(body->Position().x, 0.1f, 1e-3f);
    }
}

TEST_F(CharacterMovementTest, ContinuousForceAgainstGravityLiftsAPausedBody) {
    Floor();
    CharacterMovement* body = Body({0, 0, 0});
    Settle(body);
    // as a float zone does: pause while grounded and push up slightly harder than gravity
    for (int i = 0; i < 50; ++i) {
        // The pause runs out after 0.1 s, so it is renewed for as long as the body still touches
        // the ground. Without it the constraint would hold the body down against a net lift of
        // only 0.05 g.
        if (body->IsOnGround()) body->PauseGroundConstraint(0.1f);
        // Multiplied by the mass because this is a force: the lift of 1.05 g and gravity then
        // leave 0.05 g upward, whatever the body weighs. It is added again before each step
        // because a force acts for one step.
        body->AddForce(body->GravityVector() * -1.05f * body->Mass());
        Steps(1);
    }
    // 0.05 g upward for a second rises about 0.25 m
    EXPECT_TRUE(body->IsFalling());
    EXPECT_NEAR(body->Position().y, 0.5f * 0.05f * 9.81f * 1.f, 0.05f);
}

TEST_F(CharacterMovementTest, RotationRateLimitsTurning) {
    Floor();
    CharacterMovement* body = Body({0, 0, 0});
    body->SetRotationRate(90);
    // Walking almost on the spot keeps the body in place while the direction still steers its
    // facing.
    body->SetMaxWalkSpeed(0.01f);
    Settle(body);
    ASSERT_NEAR(Vec::Angle(body->Forward(), Axis::forward), 0.f, 1e-3f);
    body->SetMovementDirection({1, 0, 0});
    Steps(25); // half a second at 90°/s
    EXPECT_NEAR(Vec::SignedAngle(Axis::forward, body->Forward(), Axis::up), 45.f, 0.5f);
    // These 50 steps could turn it by 90°, but only 45° remain, so this also checks that the turn
    // ends at the target and does not swing past it.
    Steps(50);
    EXPECT_NEAR(Vec::Angle(body->Forward(), Axis::right), 0.f, 0.5f);

    body->SetRotationMode(RotationMode::OrientToDirection);
    // In this mode the facing direction steers and the movement direction, still pointing along
    // +x, must not. From +x to -z is 90°, which takes 50 steps at 1.8° each.
    body->SetFacingDirection({0, 0, -1});
    Steps(50); // 90° more
    EXPECT_NEAR(Vec::Angle(body->Forward(), -Axis::forward), 0.f, 0.5f);

    body->SetRotationMode(RotationMode::None);
    // With rotation off, a new facing direction has to leave the body as it was turned before.
    body->SetFacingDirection({1, 0, 0});
    Steps(20);
    EXPECT_NEAR(Vec::Angle(body->Forward(), -Axis::forward), 0.f, 0.5f);
}

TEST_F(CharacterMovementTest, ModeNoneStopsTheBody) {
    Floor();
    CharacterMovement* body = Body({0, 0, 0});
    Settle(body);
    body->SetMovementDirection({1, 0, 0});
    Steps(20);
    body->SetMovementMode(MovementMode::None);
    // Read right after the mode change with no step in between. The movement direction is still
    // set, so a body that kept listening to it would leave this exact position.
    Vector3 at = body->Position();
    Steps(20);
    EXPECT_TRUE(body->IsDisabled());
    EXPECT_EQ(body->Position(), at);
    EXPECT_EQ(body->Speed(), 0.f);
}

TEST_F(CharacterMovementTest, OtherBodiesCollideWithIt) {
    Floor();
    CharacterMovement* body = Body({0, 0, 0});
    Settle(body);
    GameObject* crate = GameObject::Create("Crate");
    crate->GetTransform()->SetPosition({0, 3, 0});
    crate->AddComponent<Rigidbody>();
    crate->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f));
    Steps(100);
    // The position of the body is at its feet, so its head is at y + Height(), and the crate's
    // centre rests half its 0.5 m edge above that. The crate is dropped straight over the body's
    // axis, so it can balance on the round top.
    EXPECT_NEAR(crate->GetTransform()->Position().y, body->Position().y + body->Height() + 0.25f, 0.05f);
    // two walking bodies block each other
    CharacterMovement* other = Body({3, 0, 0}, "Other");
    Settle(other);
    body->SetMovementDirection({1, 0, 0});
    // Taken out before the walk so that the crate cannot tumble between the two bodies and hold
    // them apart.
    crate->SetActive(false);
    Steps(100);
    EXPECT_NEAR(body->Position().x, 3.f - 2 * body->Radius(), 0.05f);
}

TEST_F(CharacterMovementTest, TeleportAndMisuse) {
    Floor();
    CharacterMovement* body = Body({0, 0, 0});
    Settle(body);
    body->SetPosition({5, 1, 5});
    EXPECT_EQ(body->Position(), Vector3(5, 1, 5));
    // Falling 1 m takes about 0.45 s, or 23 steps, so 40 are enough to land. With no direction
    // given, x must not drift meanwhile.
    Steps(40);
    EXPECT_TRUE(body->IsOnGround());
    EXPECT_NEAR(body->Position().x, 5.f, 1e-4f);
    // The capture has to exist before the faulty call, or the warning would be missed.
    LogCapture log;
    body->SetMass(0);
    EXPECT_EQ(body->Mass(), 1.f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "MOVEMENT: SetMass(0.000000) ignored"), 1);
}

namespace {

/// A run through walls, a ledge, a launch and a fall; returns every step's position.
std::vector<Vector3> ScriptedRun(const std::shared_ptr<ManualClock>& clock) {
    World world(clock);
    auto box = [](const Vector3& c, const Vector3& s) {
        GameObject* b = GameObject::Create("Box");
        b->GetTransform()->SetPosition(c);
        b->AddComponent<BoxCollider>()->SetSize(s);
    };
    box({0, -0.5f, 0}, {40, 1, 40});
    box({0, 1, 3}, {10, 2, 1});
    box({-3, 0.1f, 0}, {2, 0.2f, 2});
    GameObject* object = GameObject::Create("Body");
    object->GetTransform()->SetPosition({0, 0.5f, 0});
    auto* body = object->AddComponent<CharacterMovement>();
    // Each step adds two entries, the position and then the velocity, 600 in all. A mismatch
    // reported at entry n therefore belongs to step n / 2, and an odd n means the velocity.
    std::vector<Vector3> out;
    for (int i = 0; i < 300; ++i) {
        // Time comes from the step index and not from a clock or a running sum, so both runs get
        // exactly the same inputs.
        float t = i * 0.02f;
        body->SetMovementDirection({std::sin(t * 1.3f), 0, std::cos(t * 0.7f)});
        if (i == 120) {
            body->PauseGroundConstraint(0.1f);
            body->LaunchCharacter({1, 5, -2});
        }
        world.Step(0.02f);
        out.push_back(body->Position());
        out.push_back(body->Velocity());
    }
    return out;
}

} // namespace

TEST_F(CharacterMovementTest, SameScriptGivesBitIdenticalRuns) {
    // The fixture's world goes first because ScriptedRun builds one of its own. Each of those ends
    // with its run, so the second run starts from nothing the first one left.
    world.reset();
    std::vector<Vector3> a = ScriptedRun(clock);
    std::vector<Vector3> b = ScriptedRun(clock);
    // The sizes have to match first because the loop indexes both lists by the length of a.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "entry " << i;
    world = std::make_unique<World>(clock);
}

TEST_F(CharacterMovementTest, SweepsCollideOnlyWithTheLayersOfTheMaskAndWithDynamicBodies) {
    struct Case {
        const char* name;
        bool dynamic;
        bool masked;
        bool blocked;
    };
    // "masked" means that the wall's layer is taken out of the body's mask, so the body should
    // walk through the wall. The case without it keeps the default mask.
    for (const Case& c : std::vector<Case>{{"static wall on a listened layer", false, false, true},
                                           {"static wall on an ignored layer", false, true, false},
                                           {"heavy dynamic crate", true, false, true}}) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<World>(clock);
        Floor();
        GameObject* wall = Box("Wall", {3, 1, 0}, {1, 2, 10});
        wall->SetLayer(8);
        if (c.dynamic) {
            Rigidbody* rb = wall->AddComponent<Rigidbody>();
            rb->SetMass(1000);
            // Frozen along x and z but free along y. Together with the large mass this keeps the
            // crate where it is, so the body has to stop at the same face, x = 2.5, as with a
            // static wall.
            rb->SetFreezePosition(true, false, true);
        }
        CharacterMovement* body = Body({0, 0, 0});
        // Clears only bit 8, the layer the wall was put on above. The others stay in the mask.
        if (c.masked) body->SetCollisionMask(ALL_LAYERS & ~(1u << 8));
        Settle(body);
        body->SetMovementDirection({1, 0, 0});
        Steps(75);
        if (c.blocked)
            EXPECT_NEAR(body->Position().x, 2.5f - body->Radius(), 0.05f);
        else
            EXPECT_GT(body->Position().x, 4.f);
    }
}

TEST_F(CharacterMovementTest, CrouchedBodyPassesUnderABeamAndStandsUpOnlyWithRoom) {
    Floor();
    Box("Beam", {3, 1.6f, 0}, {2, 0.8f, 10}); // underside at 1.2 m, from x = 2 to 4
    CharacterMovement* body = Body({0, 0, 0});
    // Low enough for the gap of 1.2 m under the beam, which the standing body does not fit
    // through.
    body->SetCrouchedHeight(1.0f);
    Settle(body);
    body->SetMovementDirection({1, 0, 0});
    Steps(50);
    EXPECT_NEAR(body->Position().x, 2.f - body->Radius(), 0.05f); // standing, the head meets it
    body->Crouch();
    EXPECT_TRUE(body->IsCrouching());
    EXPECT_NEAR(body->GetComponent<CapsuleCollider>()->Height(), 1.0f, 1e-6f);
    Steps(40);
    float x = body->Position().x;
    EXPECT_GT(x, 2.f);
    EXPECT_LT(x, 4.f);
    // The body has to stop while still under the beam, or the refusal to stand up would not be
    // tested. The two bounds on x above make sure that it is there.
    body->SetMovementDirection(Vector3(0));
    Steps(40);
    // The refused call has to leave the body crouched, which the next line checks. It does not
    // queue the wish to stand: UnCrouch is called again once there is room.
    EXPECT_FALSE(body->UnCrouch()); // under the beam
    EXPECT_TRUE(body->IsCrouching());
    body->SetMovementDirection({1, 0, 0});
    Steps(60);
    // Past 4.5 and not just past the beam's end at 4, because the capsule reaches back behind its
    // centre and the whole of it needs headroom.
    EXPECT_GT(body->Position().x, 4.5f);
    EXPECT_TRUE(body->UnCrouch());
    EXPECT_NEAR(body->GetComponent<CapsuleCollider>()->Height(), body->Height(), 1e-6f);
}

TEST_F(CharacterMovementTest, LaunchAddsOrReplacesVelocityParts) {
    Floor();
    CharacterMovement* body = Body({0, 0, 0});
    Settle(body);
    // Without braking, a launched velocity stays as it is from step to step, so each reading shows
    // only what the launches and the force did.
    body->SetDeceleration(0);
    body->LaunchCharacter({3, 0, 0});
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, 3.f, 1e-4f);
    body->LaunchCharacter({0, 0, 2}); // adds
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, 3.f, 1e-4f);
    EXPECT_NEAR(body->Velocity().z, 2.f, 1e-4f);
    // Goes from (3, 2) to (0, -1) in x and z. Had it been added like the launch before, the result
    // would have been (3, 1).
    body->LaunchCharacter({0, 0, -1}, true); // replaces the horizontal part
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, 0.f, 1e-4f);
    EXPECT_NEAR(body->Velocity().z, -1.f, 1e-4f);
    body->AddForce({0, 0, 50}, ForceMode::Force); // 50 N on 1 kg for one step: +1 m/s
    Steps(1);
    EXPECT_NEAR(body->Velocity().z, 0.f, 1e-4f);
    EXPECT_TRUE(body->IsOnGround());
    EXPECT_TRUE(body->WasOnGround());
}

TEST_F(CharacterMovementTest, CopiesFromATemplateKeepTheSettingsAndGetTheirOwnBody) {
    Floor();
    std::unique_ptr<GameObject> fighter = GameObject::CreateTemplate("Fighter");
    auto* settings = fighter->AddComponent<CharacterMovement>();
    settings->SetMaxWalkSpeed(2.5f);
    settings->SetRadius(0.3f);
    settings->SetRotationMode(RotationMode::None);
    settings->SetGroundFromFlatTops(true);
    GameObject* a = Instantiate(fighter.get(), Vector3(0, 0.005f, 0), Quat::Identity());
    GameObject* b = Instantiate(fighter.get(), Vector3(0, 0.005f, 3), Quat::Identity());
    auto* bodyA = a->GetComponent<CharacterMovement>();
    auto* bodyB = b->GetComponent<CharacterMovement>();
    ASSERT_NE(bodyA, nullptr);
    ASSERT_NE(bodyB, nullptr);
    // The test itself adds neither a rigidbody nor a capsule; they come with CharacterMovement. A
    // copy that cloned the template's and also made its own would have two of each.
    EXPECT_EQ(a->GetComponents<Rigidbody>().size(), 1u);
    EXPECT_EQ(a->GetComponents<CapsuleCollider>().size(), 1u);
    EXPECT_NEAR(a->GetComponent<CapsuleCollider>()->Radius(), 0.3f, 1e-6f);
    Settle(bodyA);
    bodyA->SetMovementDirection({0, 0, 1});
    Steps(100);
    EXPECT_NEAR(bodyA->Speed(), 0.f, 1e-3f); // pressed against the other copy
    // Two radii of 0.3 m from the other copy at z = 3. At 2.5 m/s the body could cover nearly 5 m
    // in these 2 s, so only the contact can have stopped it.
    EXPECT_NEAR(bodyA->Position().z, 3.f - 0.6f, 0.05f);
    EXPECT_EQ(bodyA->MaxWalkSpeed(), 2.5f);
    EXPECT_TRUE(bodyB->GroundFromFlatTops());
    EXPECT_EQ(bodyB->GetRotationMode(), RotationMode::None);
}

TEST_F(CharacterMovementTest, TwoBodiesWalkingHeadOnStopAtEachOther) {
    Floor();
    CharacterMovement* a = Body({-2, 0, 0}, "A");
    CharacterMovement* b = Body({2, 0, 0}, "B");
    Settle(a);
    a->SetMovementDirection({1, 0, 0});
    b->SetMovementDirection({-1, 0, 0});
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        // Checked after every step, because a brief overlap that is pushed apart again would not
        // show at the end. At 4 m/s each the gap closes by 0.16 m a step, so a body that moved
        // against the other's old position could end up inside it.
        ASSERT_GE(b->Position().x - a->Position().x, 2 * a->Radius() - 1e-3f) << "step " << i;
    }
    EXPECT_LT(b->Position().x - a->Position().x, 2 * a->Radius() + 0.05f);
}

TEST_F(CharacterMovementTest, StaysOnTheGroundWalkingDownASlopeAndDownSteps) {
    for (bool steps : {false, true}) {
        SCOPED_TRACE(steps ? "steps" : "slope");
        world = std::make_unique<World>(clock);
        Floor();
        if (steps) {
            // a 0.6 m platform ending at x = 0, then 0.2 m steps down, each 0.5 m deep
            Box("Top", {-2, 0.3f, 0}, {4, 0.6f, 6});
            Box("Step1", {0.25f, 0.2f, 0}, {0.5f, 0.4f, 6});
            Box("Step2", {0.75f, 0.1f, 0}, {0.5f, 0.2f, 6});
        } else {
            // a 30° slab falling toward +x from its top edge at x = 0, y = 1.5
            float rad = 30 * Mathf::Deg2Rad;
            Vector3 along(std::cos(rad), -std::sin(rad), 0);
            Vector3 normal(std::sin(rad), std::cos(rad), 0);
            Box("Top", {-2, 0.75f, 0}, {4, 1.5f, 6});
            // Centred 2 m down the slope and half a thickness below its top face. The slab drops 4
            // * sin 30° = 2 m from y = 1.5, so its lower end lies under the floor and the slope
            // meets the floor without a ledge, at about x = 2.6.
            Box("Ramp", Vector3(0, 1.5f, 0) + along * 2.f - normal * 0.5f, {4, 1, 6}, {0, 0, -30});
        }
        float top = steps ? 0.6f : 1.5f;
        CharacterMovement* body = Body({-2, top, 0});
        Settle(body);
        ASSERT_TRUE(body->IsOnGround());
        body->SetMovementDirection({1, 0, 0});
        // Not a single step may be airborne. At 4 m/s the slope falls by about 0.05 m a step,
        // while gravity alone moves a resting body only 0.004 m in its first step, so the body
        // stays down only if it is held to the ground.
        int airborne = 0;
        for (int i = 0; i < 150 && body->Position().x < 5.f; ++i) {
            Steps(1);
            if (!body->IsOnGround()) ++airborne;
        }
        EXPECT_EQ(airborne, 0);
        // Also catches a body that got stuck, since the loop then ends after its 150 steps with
        // airborne still at 0.
        EXPECT_GE(body->Position().x, 5.f);
        EXPECT_NEAR(body->Position().y, CharacterMovement::SKIN, 2e-3f);
    }
}

TEST_F(CharacterMovementTest, RotatingWithRootMotionTakesTheAnimationsYawEachStep) {
    Floor();
    CharacterMovement* body = Body({0, 0, 0});
    body->SetRotationRate(30); // root motion is not held to the rate
    body->SetRotationMode(RotationMode::OrientWithRootMotion);
    Settle(body);
    ASSERT_NEAR(Vec::Angle(body->Forward(), Axis::forward), 0.f, 1e-3f);
    // a turn with a tilt in it: only its yaw counts, taken in full in the next step
    body->AddRootMotionRotation(Quat::Euler({10, 40, 0}));
    // Rotations handed over before a step add up: 40° of yaw from the first and 20° from this one.
    body->AddRootMotionRotation(Quat::AngleAxis(20, Axis::up));
    EXPECT_NEAR(body->PendingRootMotionYaw(), 60.f, 0.5f);
    body->SetMovementDirection({-1, 0, 0}); // movement does not steer in this mode
    // At the rate of 30° per second one step would allow just 0.6°, so the full 60° here shows
    // that the rate does not apply.
    Steps(1);
    EXPECT_NEAR(Vec::SignedAngle(Axis::forward, body->Forward(), Axis::up), 60.f, 0.5f);
    EXPECT_NEAR(Vec::Angle(body->GetTransform()->Up(), Axis::up), 0.f, 1e-3f) << "it stays upright";
    EXPECT_EQ(body->PendingRootMotionYaw(), 0.f);
    Steps(10);
    EXPECT_NEAR(Vec::SignedAngle(Axis::forward, body->Forward(), Axis::up), 60.f, 0.5f) << "no turn without one";

    // other modes drop what the animation hands over
    body->SetRotationMode(RotationMode::None);
    body->AddRootMotionRotation(Quat::AngleAxis(-30, Axis::up));
    Steps(1);
    EXPECT_NEAR(Vec::SignedAngle(Axis::forward, body->Forward(), Axis::up), 60.f, 0.5f);
    // If the -30° had been kept instead of dropped, switching back would deliver it now and the
    // body would face 30°.
    body->SetRotationMode(RotationMode::OrientWithRootMotion);
    Steps(1);
    EXPECT_NEAR(Vec::SignedAngle(Axis::forward, body->Forward(), Axis::up), 60.f, 0.5f);
}

TEST_F(CharacterMovementTest, ABodyThatStartsInsideTheLevelIsPushedOutOfIt) {
    struct Case {
        const char* name;
        Vector3 start;    // feet
        Vector3 wallAt;   // box centre
        Vector3 wallSize; // box size
    };
    // The starts overlap on purpose: feet 0.4 m below the floor's top, an axis 0.2 m from a wall
    // face at x = 0.3, and an axis 0.05 m in x and z from a pillar corner at (0.1, 0.1).
    const Case cases[] = {
        {"half sunk into the floor, where two slabs meet", {0, -0.4f, 0}, {0, -0.5f, 0}, {40, 1, 40}},
        {"inside the edge of a wall", {0.1f, 0, 0}, {0.6f, 1, 0}, {0.6f, 2, 4}},
        {"in the corner of a pillar", {0.15f, 0, 0.15f}, {-0.2f, 1, -0.2f}, {0.6f, 2, 0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<World>(clock);
        Floor();
        Box("Wall", c.wallAt, c.wallSize);
        CharacterMovement* body = Body(c.start);
        body->GetTransform()->SetPosition(c.start);
        // No settling here: the body gets just 3 steps, 0.06 s, to come free and find the floor.
        Steps(3);
        // nothing overlaps the capsule any more, and it stands on the floor
        PhysicsWorld& physics = PhysicsSystem::Current()->GetWorld();
        Vector3 feet = body->Position();
        QueryFilter level;
        level.layerMask = body->CollisionMask();
        // Without this the query would hit the body's own capsule and report a push even in free
        // space.
        level.ignoreBody = body->GetComponent<Rigidbody>()->Id();
        // The two points are the centres of the capsule's end spheres, one radius in from the feet
        // and from the head. The radius is shrunk by 1% so that merely touching the floor or a
        // wall does not count as an overlap.
        Vector3 push = physics.CapsulePushOut(feet + Vector3(0, body->Radius(), 0),
                                              feet + Vector3(0, body->Height() - body->Radius(), 0),
                                              body->Radius() * 0.99f, level);
        EXPECT_LT(glm::length(push), 1e-3f) << "at " << feet.x << ", " << feet.y << ", " << feet.z;
        // Being free is not enough: a body pushed out through the underside of the floor, or up
        // onto the wall, would pass the overlap check but fail here.
        EXPECT_NEAR(feet.y, 0.f, 0.05f);
        EXPECT_TRUE(body->IsOnGround());
        // and it walks off as usual
        body->SetMovementDirection({-1, 0, 0});
        Steps(25);
        EXPECT_LT(body->Position().x, feet.x - 0.2f);
    }
}

enum class FloorShape { Box, Prism, Cylinder }; // a prism: a sixteen-sided hull

struct FlatGroundCase {
    const char* name;
    float yawDegrees; // turn of the floor about up
    FloorShape shape;
};

class FlatGroundTest : public MovementTest, public ::testing::WithParamInterface<FlatGroundCase> {};

TEST_P(FlatGroundTest, WalkingOnAFlatStaticTopNeedsNoGroundProbeAndStillFollowsTheFloor) {
    const FlatGroundCase& c = GetParam();
    GameObject* floor = GameObject::Create("Floor");
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    floor->GetTransform()->SetEulerAngles({0, c.yawDegrees, 0});
    if (c.shape == FloorShape::Cylinder) {
        auto* round = floor->AddComponent<CylinderCollider>();
        round->SetRadius(8.f);
        round->SetHeight(1.f);
    } else if (c.shape == FloorShape::Prism) {
        std::vector<Vector3> points;
        // 16 angles, 22.5° apart, at two heights give 32 points. Their top lies at y = 0 once the
        // floor's offset of -0.5 is added, the same as for the box and the cylinder.
        for (int i = 0; i < 16; ++i) {
            float a = 2.f * Mathf::PI * static_cast<float>(i) / 16.f;
            for (float y : {-0.5f, 0.5f}) points.push_back({8.f * std::cos(a), y, 8.f * std::sin(a)});
        }
        floor->AddComponent<MeshCollider>()->SetPoints(points);
    } else {
        floor->AddComponent<BoxCollider>()->SetSize({12, 1, 12});
    }
    CharacterMovement* body = Body({-3, 0, 0.5f});
    body->SetGroundFromFlatTops(true);
    Settle(body);
    ASSERT_TRUE(body->IsOnGround());
    const float standing = body->Position().y; // where the probes put it (a hull's margin above a box)
    EXPECT_NEAR(standing, CharacterMovement::SKIN, 0.015f);

    // 1.5 s across the floor: one sweep a step (the move), none for the ground under it
    body->SetMovementDirection({1, 0, 0.2f});
    // Taken after settling, so the probes that first found the floor are not counted.
    int64_t sweeps = body->SweepCount();
    for (int i = 0; i < 75; ++i) {
        Steps(1);
        ASSERT_TRUE(body->IsOnGround()) << "step " << i;
        EXPECT_NEAR(body->Position().y, standing, 1e-4f) << "step " << i;
    }
    EXPECT_GT(body->Position().x, 0.f);
    // Allows three sweeps beyond one a step. A ground probe in each step would bring the count to
    // about 150.
    EXPECT_LE(body->SweepCount() - sweeps, 75 + 3);

    // the floor moved down: the body finds it again instead of hovering where it was
    floor->GetTransform()->SetPosition({0, -0.7f, 0});
    // In 3 steps a free fall covers only about 0.02 m, so being 0.2 m lower and still grounded
    // means the body was brought down to the floor and did not drop onto it.
    Steps(3);
    EXPECT_TRUE(body->IsOnGround());
    EXPECT_NEAR(body->Position().y, standing - 0.2f, 1e-3f);

    // so it does when the floor is made thinner where it lies (its top drops another 0.2 m)
    if (auto* box = floor->GetComponent<BoxCollider>()) {
        // Only the collider changes here, not the transform. The top goes from -0.7 + 0.5 = -0.2
        // to -0.7 + 0.3 = -0.4, so a remembered floor height has to be dropped on a change of
        // shape as well.
        box->SetSize({12, 0.6f, 12});
        Steps(3);
        EXPECT_TRUE(body->IsOnGround());
        EXPECT_NEAR(body->Position().y, standing - 0.4f, 1e-3f);
    }

    // and past the edge it falls
    body->SetMovementDirection({1, 0, 0});
    bool fell = false;
    for (int i = 0; i < 200 && !fell; ++i) {
        Steps(1);
        fell = body->IsFalling();
    }
    EXPECT_TRUE(fell);
    // Rules out a body that lost the floor somewhere in the middle instead of at its edge.
    EXPECT_GT(body->Position().x, 5.f);
}

// The last argument turns each case's name into the test's suffix, so names have to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Floors, FlatGroundTest,
                         ::testing::Values(FlatGroundCase{"Box", 0.f, FloorShape::Box},
                                           FlatGroundCase{"TurnedBox", 30.f, FloorShape::Box},
                                           FlatGroundCase{"Prism", 10.f, FloorShape::Prism},
                                           FlatGroundCase{"Cylinder", 10.f, FloorShape::Cylinder}),
                         [](const ::testing::TestParamInfo<FlatGroundCase>& info) { return info.param.name; });
