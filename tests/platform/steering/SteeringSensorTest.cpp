#include "tests/platform/steering/SteeringScenes.h"
#include "tests/support/WorldTest.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace platform;
using steering_scenes::AddAgent;
using steering_scenes::AddBox;
using steering_scenes::AddFloor;
using steering_scenes::Walk;

namespace {

constexpr float DT = 1.f / 60.f;
constexpr float WALK_SPEED = 2.5f; // a fighter's walking speed, m/s

/// Degrees between two directions on the ground plane.
float DegreesBetween(const Vector3& a, const Vector3& b) {
    return Vec::Angle(a, b);
}

/// Whether a point lies inside a box grown by a margin on the ground plane.
bool InsideFlat(const Vector3& p, const Vector3& center, const Vector3& size, float margin) {
    return std::abs(p.x - center.x) < 0.5f * size.x + margin &&
           std::abs(p.z - center.z) < 0.5f * size.z + margin;
}

class SteeringSensorTest : public WorldTest {
protected:
    SteeringSensorTest() { AddFloor(); }

    /// Walks the agent until it arrives or the frame budget runs out; returns the frames used
    /// (budget + 1 when it never arrived) and calls `check` with the position after every frame.
    template <class Check> int WalkToArrival(SteeringSensor& sensor, int budget, Check check) {
        for (int frame = 1; frame <= budget; ++frame) {
            Step(1, DT);
            Walk(sensor, WALK_SPEED, DT);
            check(sensor.GetTransform()->Position());
            if (sensor.Steering() == Vector3(0)) return frame;
        }
        return budget + 1;
    }
};

struct OpenCase {
    const char* name;
    Vector3 destination;
    float toleranceDegrees; // on a slot: exact; between slots: the refinement's error
};

TEST_F(SteeringSensorTest, OnOpenGroundPointsStraightAtTheDestination) {
    const OpenCase cases[] = {
        {"along slot 0 (+Z)", {0, 0, 5}, 0.01f},
        {"along slot 4 (+X)", {5, 0, 0}, 0.01f},
        {"along slot 10",
         {-5.f * std::sin(3.f * Mathf::PI / 8.f), 0, -5.f * std::cos(3.f * Mathf::PI / 8.f)},
         0.01f},
        {"halfway between slots",
         {5.f * std::sin(Mathf::PI / 16.f), 0, 5.f * std::cos(Mathf::PI / 16.f)},
         1.f},
        {"a 3-4-5 triangle", {3, 0, 4}, 1.f},
        {"far away and higher up", {-40, 7, 25}, 1.f},
    };
    SteeringSensor* sensor = AddAgent("Agent", {0, 0, 0});
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        sensor->ClearDestination();
        Vector3 out = sensor->GetSteering(c.destination);
        Vector3 expected = Vec::Normalized(Vector3(c.destination.x, 0, c.destination.z));
        EXPECT_NEAR(glm::length(out), 1.f, 1e-5f);
        EXPECT_EQ(out.y, 0.f);
        EXPECT_LE(DegreesBetween(out, expected), c.toleranceDegrees);
    }
}

TEST_F(SteeringSensorTest, ArrivalGivesZeroWithinTheArrivalRadiusOnTheGroundPlane) {
    struct Case {
        const char* name;
        Vector3 destination;
        bool arrived;
    };
    const Case cases[] = {
        {"on the spot", {1, 0, 1}, true},
        {"inside the radius", {1.15f, 0, 1}, true},
        {"straight above", {1, 3, 1}, true},
        {"just outside the radius", {1.25f, 0, 1}, false},
    };
    SteeringSensor::Settings settings;
    settings.arrivalRadius = 0.2f;
    SteeringSensor* sensor = AddAgent("Agent", {1, 0, 1}, settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 out = sensor->GetSteering(c.destination);
        EXPECT_EQ(sensor->Steering(), out);
        if (c.arrived)
            EXPECT_EQ(out, Vector3(0));
        else
            EXPECT_NEAR(glm::length(out), 1.f, 1e-5f);
    }
    // a cleared destination leaves the output at zero through later frames
    sensor->SetDestination({5, 0, 5});
    Step(1, DT);
    EXPECT_NE(sensor->Steering(), Vector3(0));
    sensor->ClearDestination();
    Step(3, DT);
    EXPECT_EQ(sensor->Steering(), Vector3(0));
}

TEST_F(SteeringSensorTest, AWallInTheWaySteersAroundItAndTheWalkArrives) {
    const Vector3 wallCenter(0, 1, 3), wallSize(4, 2, 0.4f);
    AddBox("Wall", wallCenter, wallSize);
    SteeringSensor* sensor = AddAgent("Agent", {0, 0, 1.2f});
    const Vector3 destination(0, 0, 6);

    // close to the wall the straight line is blocked: the output turns to one side
    Vector3 out = sensor->GetSteering(destination);
    EXPECT_GT(std::abs(out.x), 0.5f) << "output " << out.x << "," << out.z;
    EXPECT_GE(out.z, -0.1f) << "it should not run away from its destination";

    // walking along the output goes round the wall without cutting through it and arrives;
    // a straight detour is about 2 + 2 + 4 m, some 200 frames at walking speed
    // it keeps to the side it chose until it is past the wall, instead of dithering between them
    sensor->ClearDestination();
    sensor->GetTransform()->SetPosition({0, 0, 0});
    sensor->SetDestination(destination);
    float closest = 1e9f, side = 0.f;
    int sideChanges = 0;
    int frames = WalkToArrival(*sensor, 600, [&](const Vector3& p) {
        EXPECT_FALSE(InsideFlat(p, wallCenter, wallSize, 0.2f)) << "at " << p.x << "," << p.z;
        closest = std::min(closest, Vec::Distance(p, destination));
        float x = sensor->Steering().x;
        if (p.z < wallCenter.z && std::abs(x) > 0.05f) {
            if (side != 0.f && x * side < 0.f) ++sideChanges;
            side = Mathf::Sign(x);
        }
    });
    EXPECT_LE(frames, 600) << "closest approach " << closest;
    EXPECT_EQ(sideChanges, 0);
}

TEST_F(SteeringSensorTest, ACorridorKeepsTheAgentNearItsMiddle) {
    // walls along +Z whose inner faces stand at x = -0.9 and x = +0.9
    AddBox("Left", {-1.f, 1, 6}, {0.2f, 2, 12});
    AddBox("Right", {1.f, 1, 6}, {0.2f, 2, 12});
    // started 0.4 m off the middle (0.15 m from the right wall's face once its radius counts)
    // toward a destination straight ahead, beyond the corridor's end
    SteeringSensor* sensor = AddAgent("Agent", {0.4f, 0, 0.5f});
    sensor->SetDestination({0.4f, 0, 16});

    float offsetMid = 0, nearestWall = 1e9f;
    for (int frame = 0; frame < 400 && sensor->GetTransform()->Position().z < 11.f; ++frame) {
        Step(1, DT);
        Walk(*sensor, WALK_SPEED, DT);
        Vector3 p = sensor->GetTransform()->Position();
        nearestWall = std::min(nearestWall, 0.9f - std::abs(p.x));
        if (p.z < 6.f) offsetMid = p.x;
    }
    EXPECT_GT(sensor->GetTransform()->Position().z, 11.f) << "it should walk the corridor's length";
    EXPECT_LT(std::abs(offsetMid), 0.2f) << "half way along it should have moved toward the middle";
    EXPECT_GT(nearestWall, 0.3f) << "its radius should stay clear of both walls";
}

TEST_F(SteeringSensorTest, ItsOwnCollidersAreIgnoredButAStrangersAreNot) {
    // a fighter: a body with a capsule and an attack sphere ahead of it, a static shield box
    // further ahead, and the sensor on a child object of its own
    GameObject* fighter = GameObject::Create("Fighter");
    GameObject* body = fighter->AddChild("Body");
    body->AddComponent<Rigidbody>()->SetIsKinematic(true);
    body->AddComponent<CapsuleCollider>();
    GameObject* attack = body->AddChild("AttackSensor");
    attack->GetTransform()->SetLocalPosition({0, 0.5f, 0.6f});
    attack->AddComponent<SphereCollider>()->SetRadius(0.5f);
    GameObject* shield = fighter->AddChild("Shield");
    shield->GetTransform()->SetLocalPosition({0, 0.5f, 1.2f});
    shield->AddComponent<BoxCollider>()->SetSize({1.5f, 1, 0.2f});
    SteeringSensor* sensor = fighter->AddChild("Steering")->AddComponent<SteeringSensor>();
    const Vector3 destination(0, 0, 5);

    // by default only the sensor's own object counts as its own: the fighter's parts block it
    EXPECT_EQ(sensor->Owner(), sensor->GetTransform());
    EXPECT_GT(DegreesBetween(sensor->GetSteering(destination), {0, 0, 1}), 20.f);

    // with the fighter as owner nothing of it is sensed
    sensor->SetOwner(fighter->GetTransform());
    sensor->ClearDestination();
    Vector3 out = sensor->GetSteering(destination);
    EXPECT_LE(DegreesBetween(out, {0, 0, 1}), 0.01f) << "output " << out.x << "," << out.z;
    for (float d : sensor->Danger())
        EXPECT_EQ(d, 0.f);

    // the same box as a separate object, just in front of the shield, blocks the way (exactly
    // where the shield is, the two would tie and the older, the shield, would be the one met)
    AddBox("Stranger", {0, 0.5f, 1.15f}, {1.5f, 1, 0.2f});
    sensor->ClearDestination();
    Step(1, 0.02f); // a new physics step, so the casts are redone
    out = sensor->GetSteering(destination);
    EXPECT_GT(DegreesBetween(out, {0, 0, 1}), 20.f);
    EXPECT_GT(sensor->Danger()[0], 0.5f);
}

TEST_F(SteeringSensorTest, ObstaclesOffTheMaskAndBeyondTheDestinationDoNotCount) {
    AddBox("Glass", {0, 1, 2}, {4, 2, 0.4f}, 5);
    AddBox("BackWall", {0, 1, 6}, {4, 2, 0.4f});
    SteeringSensor::Settings settings;
    settings.obstacleLayerMask = ALL_LAYERS & ~(1u << 5);
    settings.senseLength = 8.f;
    SteeringSensor* sensor = AddAgent("Agent", {0, 0, 0}, settings);
    // the glass is on a layer the sensor does not sense; the wall stands behind the destination
    Vector3 out = sensor->GetSteering({0, 0, 4});
    EXPECT_LE(DegreesBetween(out, {0, 0, 1}), 0.01f);
    EXPECT_EQ(sensor->Danger()[0], 0.f);
}

TEST_F(SteeringSensorTest, OtherAgentsPushItAsideByListAndByLayer) {
    SteeringSensor::Settings settings;
    settings.separationRadius = 1.5f;
    settings.separationLayerMask = 1u << 8;
    settings.obstacleLayerMask = 1u << 0; // agents are not obstacles here
    SteeringSensor* sensor = AddAgent("Agent", {0, 0, 0}, settings);
    const Vector3 destination(0, 0, 6);

    // a listed agent ahead and slightly to the right turns the output to the left (-X)
    GameObject* listed = GameObject::Create("Listed");
    listed->GetTransform()->SetPosition({0.3f, 0, 0.8f});
    sensor->AddSeparationAgent(listed->GetTransform());
    Vector3 out = sensor->GetSteering(destination);
    EXPECT_LT(out.x, -0.2f);
    sensor->RemoveSeparationAgent(listed->GetTransform());
    sensor->ClearDestination();
    EXPECT_LE(DegreesBetween(sensor->GetSteering(destination), {0, 0, 1}), 0.01f);

    // an agent on the separation layer ahead and to the left turns it to the right (+X); its
    // two colliders count as one agent
    GameObject* other = GameObject::Create("Other");
    other->SetLayer(8);
    other->GetTransform()->SetPosition({-0.3f, 0, 0.8f});
    other->AddComponent<SphereCollider>()->SetRadius(0.3f);
    GameObject* arm = other->AddChild("Arm");
    arm->SetLayer(8);
    arm->AddComponent<SphereCollider>()->SetRadius(0.1f);
    Step(1, DT);
    sensor->ClearDestination();
    out = sensor->GetSteering(destination);
    EXPECT_GT(out.x, 0.2f);
}

TEST_F(SteeringSensorTest, TwoAgentsWalkingHeadOnPassEachOther) {
    // both on one line, each heading for the other's start: each keeps to its own right
    SteeringSensor* a = AddAgent("A", {0, 0, -3});
    SteeringSensor* b = AddAgent("B", {0, 0, 3});
    a->SetDestination({0, 0, 3});
    b->SetDestination({0, 0, -3});
    a->AddSeparationAgent(b->GetTransform());
    b->AddSeparationAgent(a->GetTransform());
    float nearest = 1e9f;
    int frame = 0;
    for (; frame < 360 && (a->Steering() != Vector3(0) || b->Steering() != Vector3(0) || frame == 0);
         ++frame) {
        Step(1, DT);
        Walk(*a, WALK_SPEED, DT);
        Walk(*b, WALK_SPEED, DT);
        nearest =
            std::min(nearest, Vec::Distance(a->GetTransform()->Position(), b->GetTransform()->Position()));
    }
    EXPECT_LT(frame, 360) << "both should arrive";
    // two agent radii (0.35 m each) apart at the closest
    EXPECT_GE(nearest, 0.7f);
}

TEST_F(SteeringSensorTest, CastsAreReusedWithinAPhysicsStepUnlessTheAgentMoves) {
    AddBox("Wall", {0, 1, 3}, {4, 2, 0.4f});
    SteeringSensor* sensor = AddAgent("Agent", {0, 0, 0});
    sensor->GetSteering({0, 0, 6});
    int64_t casts = sensor->CastCount();
    EXPECT_GE(casts, sensor->GetSettings().directionCount);
    sensor->GetSteering({2, 0, 6}); // a new destination needs no new casts
    EXPECT_EQ(sensor->CastCount(), casts);
    sensor->GetTransform()->SetPosition({0, 0, 0.5f}); // moving does
    sensor->GetSteering({2, 0, 6});
    EXPECT_GT(sensor->CastCount(), casts);
    casts = sensor->CastCount();
    Step(2, 0.02f); // and so does a new physics step
    EXPECT_GT(sensor->CastCount(), casts);

    // on a 0.1 s pulse the casts wait for the pulse (five 0.02 s steps), or for a move
    SteeringSensor::Settings settings = sensor->GetSettings();
    settings.senseIntervalSeconds = 0.1f;
    sensor->SetSettings(settings);
    sensor->GetSteering({2, 0, 6});
    casts = sensor->CastCount();
    Step(4, 0.02f);
    EXPECT_EQ(sensor->CastCount(), casts);
    Step(1, 0.02f);
    EXPECT_GT(sensor->CastCount(), casts);
    casts = sensor->CastCount();
    sensor->GetTransform()->SetPosition({0, 0, 0.6f});
    sensor->GetSteering({2, 0, 6});
    EXPECT_GT(sensor->CastCount(), casts);
}

TEST_F(SteeringSensorTest, TheOutputTurnsSmoothlyTowardANewChoice) {
    SteeringSensor* sensor = AddAgent("Agent", {0, 0, 0}); // 0.1 s smoothing
    sensor->SetDestination({0, 0, 10});
    Step(1, DT);
    ASSERT_LE(DegreesBetween(sensor->Steering(), {0, 0, 1}), 0.01f);

    sensor->SetDestination({10, 0, 0});
    Step(1, DT);
    float first = DegreesBetween(sensor->Steering(), {0, 0, 1});
    EXPECT_GT(first, 1.f);
    EXPECT_LT(first, 45.f);
    // asking again in the same frame does not turn it further
    EXPECT_EQ(sensor->GetSteering({10, 0, 0}), sensor->Steering());
    EXPECT_NEAR(DegreesBetween(sensor->Steering(), {0, 0, 1}), first, 1e-4f);
    Step(60, DT);
    EXPECT_LE(DegreesBetween(sensor->Steering(), {1, 0, 0}), 0.5f);
}

TEST_F(SteeringSensorTest, SlotDirectionsFollowTheDirectionCountAfterEveryChangeAndInCopies) {
    SteeringSensor* sensor = AddAgent("Agent", {0, 0, 0}, SteeringSensor::Settings{});
    auto expected = [](int slot, int count) {
        float angle = 2.f * Mathf::PI * static_cast<float>(slot) / static_cast<float>(count);
        return Vector3(std::sin(angle), 0.f, std::cos(angle));
    };
    for (int count : {16, 12, 5, 64, 4}) {
        SteeringSensor::Settings settings = sensor->GetSettings();
        settings.directionCount = count;
        sensor->SetSettings(settings);
        for (int slot = 0; slot < count; ++slot) EXPECT_EQ(sensor->SlotDirection(slot), expected(slot, count)) << count;
        // a slot number outside the ring still gives the direction of its angle
        EXPECT_EQ(sensor->SlotDirection(count), expected(count, count)) << count;
        EXPECT_EQ(sensor->SlotDirection(-1), expected(-1, count)) << count;
        // steering still lands exactly on a slot that points at the destination
        Vector3 slotOne = expected(1, count);
        EXPECT_LE(DegreesBetween(sensor->GetSteering(slotOne * 5.f), slotOne), 0.01f) << count;
        sensor->ClearDestination();
    }
    GameObject* copyObject = Instantiate(sensor->GetGameObject());
    SteeringSensor* copy = copyObject->GetComponent<SteeringSensor>();
    ASSERT_NE(copy, nullptr);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(copy->SlotDirection(slot), expected(slot, 4));
}

TEST_F(SteeringSensorTest, BadSettingsAreClampedAndLogged) {
    LogCapture log;
    SteeringSensor::Settings settings;
    settings.directionCount = 2;
    settings.senseLength = -1.f;
    SteeringSensor* sensor = AddAgent("Agent", {0, 0, 0}, settings);
    EXPECT_EQ(sensor->GetSettings().directionCount, 4);
    EXPECT_GT(sensor->GetSettings().senseLength, 0.f);
    EXPECT_TRUE(log.Contains("STEERING: directionCount must be 4-64, got 2"));
    EXPECT_TRUE(log.Contains("STEERING: senseLength out of range"));
    EXPECT_NEAR(glm::length(sensor->GetSteering({3, 0, 3})), 1.f, 1e-5f);

    // a sensor that was never attached answers zero
    SteeringSensor loose;
    EXPECT_EQ(loose.GetSteering({1, 0, 1}), Vector3(0));
    EXPECT_TRUE(log.Contains("STEERING: GetSteering on a sensor that is not attached"));
}

/// A scene of three agents crossing round two pillars and a wall, walked for three seconds;
/// returns every agent's position after every frame.
std::vector<Vector3> CrossingRun() {
    auto clock = std::make_shared<ManualClock>();
    World world(clock);
    AddFloor();
    AddBox("Wall", {0, 1, 0}, {3, 2, 0.4f});
    AddBox("PillarA", {-2, 1, 2}, {0.6f, 2, 0.6f});
    AddBox("PillarB", {2, 1, -2}, {0.6f, 2, 0.6f});
    std::vector<SteeringSensor*> agents = {AddAgent("A", {0, 0, -3}), AddAgent("B", {-3, 0, 3}),
                                           AddAgent("C", {3, 0, 0.5f})};
    const Vector3 goals[] = {{0, 0, 4}, {3, 0, -3}, {-4, 0, 0}};
    for (size_t i = 0; i < agents.size(); ++i) {
        agents[i]->SetDestination(goals[i]);
        for (size_t j = 0; j < agents.size(); ++j)
            if (j != i) agents[i]->AddSeparationAgent(agents[j]->GetTransform());
    }
    std::vector<Vector3> path;
    for (int frame = 0; frame < 180; ++frame) {
        world.Step(DT);
        for (SteeringSensor* s : agents) {
            Walk(*s, WALK_SPEED, DT);
            path.push_back(s->GetTransform()->Position());
        }
    }
    return path;
}

/// Obstacles of every shape, turned and not, for agents to walk among.
void AddMixedObstacles() {
    GameObject* turned = AddBox("TurnedBox", {-1.5f, 1, 1.5f}, {1.2f, 2, 0.3f});
    turned->GetTransform()->SetRotation(Quat::AngleAxis(35.f, Axis::up));
    GameObject* tilted = AddBox("TiltedBox", {1.5f, 0.2f, 1.f}, {1.f, 0.5f, 1.f});
    tilted->GetTransform()->SetRotation(Quat::AngleAxis(25.f, Axis::right));
    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform()->SetPosition({-2.5f, 0.6f, -1.f});
    ball->AddComponent<SphereCollider>()->SetRadius(0.4f);
    GameObject* lying = GameObject::Create("LyingCapsule");
    lying->GetTransform()->SetPosition({2.5f, 0.4f, -1.5f});
    lying->GetTransform()->SetRotation(Quat::AngleAxis(60.f, Axis::up));
    auto* capsule = lying->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(2.f);
    capsule->SetDirection(CapsuleDirection::X);
    GameObject* rock = GameObject::Create("Rock");
    rock->GetTransform()->SetPosition({0.5f, 0, -3.5f});
    rock->GetTransform()->SetRotation(Quat::AngleAxis(20.f, Axis::up));
    rock->AddComponent<MeshCollider>()->SetPoints(
        {{-0.6f, 0, -0.4f}, {0.7f, 0, -0.5f}, {0.1f, 0, 0.6f}, {0, 1.2f, 0}, {0.3f, 0.8f, 0.2f}});
}

/// Agents crossing among obstacles of every shape for three seconds, with or without gathering
/// the obstacles before casting: every agent's danger maps and output after every frame, and
/// the sweeps run.
struct GatherRun {
    std::vector<float> danger;
    std::vector<Vector3> steering;
    int64_t casts = 0;
    int64_t sweeps = 0;
};
GatherRun MixedCrossing(bool gather) {
    auto clock = std::make_shared<ManualClock>();
    World world(clock);
    AddFloor();
    AddMixedObstacles();
    SteeringSensor::Settings settings;
    settings.gatherObstacles = gather;
    settings.senseLength = 3.f;
    std::vector<SteeringSensor*> agents = {AddAgent("A", {0, 0, -2}, settings),
                                           AddAgent("B", {-3, 0, 3}, settings),
                                           AddAgent("C", {3, 0, 0.5f}, settings),
                                           AddAgent("D", {4, 0, 4}, settings)};
    const Vector3 goals[] = {{0, 0, 4}, {3, 0, -3}, {-4, 0, 0}, {-4, 0, -4}};
    for (size_t i = 0; i < agents.size(); ++i) agents[i]->SetDestination(goals[i]);
    // the agents carry colliders of their own, which the others steer round
    for (SteeringSensor* s : agents) s->GetGameObject()->AddComponent<SphereCollider>()->SetRadius(0.3f);
    GatherRun run;
    for (int frame = 0; frame < 180; ++frame) {
        world.Step(DT);
        for (SteeringSensor* s : agents) {
            Walk(*s, WALK_SPEED, DT);
            run.danger.insert(run.danger.end(), s->Danger().begin(), s->Danger().end());
            run.steering.push_back(s->Steering());
        }
    }
    for (SteeringSensor* s : agents) {
        run.casts += s->CastCount();
        run.sweeps += s->SweepCount();
    }
    return run;
}

TEST(SteeringGather, CastingOnlyTowardGatheredObstaclesSteersBitForBitTheSame) {
    Log::SetConsoleEnabled(false);
    GatherRun every = MixedCrossing(false);
    GatherRun gathered = MixedCrossing(true);
    Log::SetConsoleEnabled(true);
    ASSERT_EQ(every.danger.size(), gathered.danger.size());
    for (size_t i = 0; i < every.danger.size(); ++i) ASSERT_EQ(every.danger[i], gathered.danger[i]) << "entry " << i;
    for (size_t i = 0; i < every.steering.size(); ++i) {
        ASSERT_EQ(every.steering[i].x, gathered.steering[i].x) << "frame entry " << i;
        ASSERT_EQ(every.steering[i].z, gathered.steering[i].z) << "frame entry " << i;
    }
    // the obstacles were met (some danger), the same directions were answered, with fewer sweeps
    // (in this crowded scene a few obstacles are always within reach, so only some go)
    EXPECT_GT(*std::max_element(every.danger.begin(), every.danger.end()), 0.5f);
    EXPECT_EQ(every.casts, gathered.casts);
    EXPECT_EQ(every.sweeps, every.casts);
    EXPECT_LT(gathered.sweeps, every.sweeps * 4 / 5);
}

TEST_F(SteeringSensorTest, GatheringObstaclesOnOpenGroundRunsNoSweep) {
    SteeringSensor::Settings settings;
    settings.gatherObstacles = true;
    SteeringSensor* sensor = AddAgent("Agent", {0, 0, 0}, settings);
    EXPECT_LE(DegreesBetween(sensor->GetSteering({3, 0, 5}), Vector3(3, 0, 5)), 10.f);
    EXPECT_EQ(sensor->CastCount(), sensor->GetSettings().directionCount);
    EXPECT_EQ(sensor->SweepCount(), 0);
    // a pillar ahead is swept for, in the few directions that pass near it
    AddBox("Pillar", {0, 1, 2}, {0.6f, 2, 0.6f});
    Step(1, 0.02f); // a new physics step, so the casts are redone
    sensor->GetSteering({0, 0, 5});
    EXPECT_GT(sensor->Danger()[0], 0.f);
    EXPECT_GT(sensor->SweepCount(), 0);
    EXPECT_LT(sensor->SweepCount(), sensor->GetSettings().directionCount / 2);
}

TEST(SteeringDeterminism, TheSameSceneWalksTheSamePathsBitForBit) {
    Log::SetConsoleEnabled(false);
    std::vector<Vector3> first = CrossingRun();
    std::vector<Vector3> second = CrossingRun();
    Log::SetConsoleEnabled(true);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i].x, second[i].x) << "entry " << i;
        ASSERT_EQ(first[i].z, second[i].z) << "entry " << i;
    }
    // and the agents did move
    EXPECT_GT(Vec::Distance(first[first.size() - 3], Vector3(0, 0, -3)), 1.f);
}

} // namespace
