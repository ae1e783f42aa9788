#include "MovementTest.h"

#include <cmath>
#include <vector>

using namespace platform;

namespace {

class NavMeshTest : public MovementTest {
protected:
    /// Floor 20 × 20 with a wall across the middle (x from -5 to 5, z from -0.5 to 0.5), built
    /// from the level's static colliders and given to the world.
    std::shared_ptr<NavMesh> WalledLevel() {
        Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        Box("Wall", {0, 1, 0}, {10, 2, 1});
        NavMeshGeometry geometry;
        EXPECT_EQ(geometry.CollectStaticColliders(), 2);
        auto mesh = std::make_shared<NavMesh>();
        EXPECT_TRUE(mesh->Build(geometry));
        world->GetSystem<NavMeshSystem>().SetNavMesh(mesh);
        return mesh;
    }
};

/// True when the segment from a to b crosses the rectangle |x| < hx, |z| < hz (in the plane).
bool CrossesRectangle(const Vector3& a, const Vector3& b, float hx, float hz) {
    for (int i = 0; i <= 100; ++i) {
        Vector3 p = Vec::Lerp(a, b, i / 100.f);
        if (std::fabs(p.x) < hx && std::fabs(p.z) < hz) return true;
    }
    return false;
}

} // namespace

TEST_F(NavMeshTest, PathGoesAroundAnObstacle) {
    auto mesh = WalledLevel();
    EXPECT_GT(mesh->PolygonCount(), 0);
    NavMeshPath path = mesh->FindPath({0, 0, -5}, {0, 0, 5});
    ASSERT_EQ(path.status, NavMeshPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, 0.f, 0.05f);
    EXPECT_NEAR(path.corners.front().z, -5.f, 0.05f);
    EXPECT_NEAR(path.corners.back().z, 5.f, 0.05f);
    // no leg cuts through the wall, and the corners keep about the agent's 0.4 m clearance
    for (size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(CrossesRectangle(path.corners[i - 1], path.corners[i], 5.05f, 0.55f)) << "leg " << i;
    for (const Vector3& corner : path.corners)
        EXPECT_FALSE(std::fabs(corner.x) < 5.35f && std::fabs(corner.z) < 0.85f)
            << corner.x << ", " << corner.z;
    // round the end of the wall: at least 2 × √(5² + 5²) ≈ 14.1 m
    EXPECT_GT(path.Length(), 14.1f);
    EXPECT_LT(path.Length(), 16.f);
    // with nothing in the way the path is one straight leg
    NavMeshPath open = mesh->FindPath({-8, 0, -5}, {8, 0, -5});
    ASSERT_EQ(open.status, NavMeshPathStatus::Complete);
    EXPECT_EQ(open.corners.size(), 2u);
    EXPECT_NEAR(open.Length(), 16.f, 0.05f);
}

TEST_F(NavMeshTest, UnreachableDestinationGivesAPartialPath) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Box("Island", {0, -0.5f, 30}, {6, 1, 6});
    NavMeshGeometry geometry;
    geometry.CollectStaticColliders();
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(geometry));
    NavMeshPath path = mesh.FindPath({0, 0, 0}, {0, 0, 30});
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_LT(path.corners.back().z, 10.f);
    EXPECT_EQ(mesh.FindPath({0, 0, 0}, {100, 0, 100}).status, NavMeshPathStatus::Invalid);
}

TEST_F(NavMeshTest, SamplePositionSnapsToTheMesh) {
    auto mesh = WalledLevel();
    struct Case {
        const char* name;
        Vector3 query;
        float maxDistance;
        bool hit;
        Vector3 expected;
    };
    for (const Case& c : std::vector<Case>{
             {"above the floor", {3, 0.8f, -4}, 1.f, true, {3, 0, -4}},
             {"below the floor", {-2, -0.3f, 6}, 1.f, true, {-2, 0, 6}},
             {"beside the wall, pushed out to the clearance", {2, 0, 0.6f}, 1.f, true, {2, 0, 0.9f}},
             {"too far above", {3, 3, -4}, 1.f, false, {}},
             {"outside the level", {30, 0, 0}, 2.f, false, {}}}) {
        NavMeshHit hit = mesh->SamplePosition(c.query, c.maxDistance);
        EXPECT_EQ(hit.hit, c.hit) << c.name;
        if (!c.hit || !hit.hit) continue;
        EXPECT_NEAR(hit.position.x, c.expected.x, 0.1f) << c.name;
        EXPECT_NEAR(hit.position.y, c.expected.y, 0.1f) << c.name;
        EXPECT_NEAR(hit.position.z, c.expected.z, 0.15f) << c.name;
        EXPECT_NEAR(hit.distance, Vec::Distance(c.query, hit.position), 1e-4f) << c.name;
    }
}

TEST_F(NavMeshTest, RaycastStopsAtTheWall) {
    auto mesh = WalledLevel();
    NavMeshHit blocked = mesh->Raycast({0, 0, -5}, {0, 0, 5});
    ASSERT_TRUE(blocked.hit);
    EXPECT_NEAR(blocked.position.z, -0.9f, 0.15f); // the wall's face less the clearance
    EXPECT_NEAR(blocked.normal.z, -1.f, 0.05f);
    NavMeshHit clear = mesh->Raycast({-8, 0, -5}, {8, 0, -5});
    EXPECT_FALSE(clear.hit);
    EXPECT_NEAR(clear.distance, 16.f, 0.05f);
}

TEST_F(NavMeshTest, RandomPointsLieOnTheMeshNearTheCentreAndRepeatWithTheSeed) {
    auto mesh = WalledLevel();
    auto draw = [&] {
        Random::InitState(1234);
        std::vector<Vector3> points;
        for (int i = 0; i < 20; ++i) {
            NavMeshHit hit = mesh->RandomPoint({5, 0, -5}, 3.f);
            EXPECT_TRUE(hit.hit);
            points.push_back(hit.position);
        }
        return points;
    };
    std::vector<Vector3> a = draw(), b = draw();
    EXPECT_EQ(a, b);
    bool spread = false;
    for (const Vector3& p : a) {
        NavMeshHit back = mesh->SamplePosition(p, 0.1f);
        EXPECT_TRUE(back.hit);
        EXPECT_NEAR(p.y, 0.f, 0.1f);
        // Detour visits whole polygons that touch the circle, so points can lie a little beyond it
        EXPECT_LT(Vec::Distance(p, {5, 0, -5}), 10.f);
        spread = spread || Vec::Distance(p, a.front()) > 0.5f;
    }
    EXPECT_TRUE(spread);
}

TEST_F(NavMeshTest, ExplicitTrianglesAndBadInput) {
    NavMeshGeometry geometry;
    LogCapture log;
    NavMesh mesh;
    EXPECT_FALSE(mesh.Build(geometry));
    EXPECT_EQ(log.Count(LogLevel::Error, "MOVEMENT: navigation mesh build got no triangles"), 1);
    EXPECT_FALSE(mesh.IsBuilt());
    EXPECT_EQ(mesh.FindPath({0, 0, 0}, {1, 0, 1}).status, NavMeshPathStatus::Invalid);
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 1).hit);
    // a 10 × 10 square floor given as two up-facing triangles, and one bad index
    geometry.AddTriangles({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}}, {0, 1, 2, 0, 2, 3, 0, 1, 7});
    EXPECT_EQ(log.Count(LogLevel::Warning, "MOVEMENT: navigation triangle 2 names a vertex outside"), 1);
    EXPECT_EQ(geometry.TriangleCount(), 2);
    ASSERT_TRUE(mesh.Build(geometry));
    NavMeshPath path = mesh.FindPath({1, 0, 1}, {9, 0, 9});
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    EXPECT_NEAR(path.Length(), std::sqrt(128.f), 0.05f);
    // the same floor wound the other way faces down and gives nothing to walk on
    NavMeshGeometry flipped;
    flipped.AddTriangles({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}}, {0, 2, 1, 0, 3, 2});
    EXPECT_FALSE(mesh.Build(flipped));
    EXPECT_FALSE(mesh.IsBuilt());
}

TEST_F(NavMeshTest, AgentWalksItsBodyAroundTheWallToTheDestination) {
    auto mesh = WalledLevel();
    CharacterMovement* body = Body({0, 0, -5});
    NavMeshAgent* agent = body->GetGameObject()->AddComponent<NavMeshAgent>();
    Settle(body);
    ASSERT_TRUE(agent->IsOnNavMesh());
    body->MoveToLocation({0, 0, 5});
    ASSERT_TRUE(agent->HasPath());
    EXPECT_TRUE(body->IsPathFollowing());
    EXPECT_GT(agent->RemainingDistance(), 14.f);
    float before = agent->RemainingDistance();
    Steps(50);
    EXPECT_LT(agent->RemainingDistance(), before - 3.f);
    Steps(300);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_FALSE(body->IsPathFollowing());
    EXPECT_LT(Vec::Distance(body->Position(), {0, 0, 5}), agent->StoppingDistance() + 0.1f);
    EXPECT_EQ(body->MovementDirection(), Vector3(0));
    Steps(30);
    EXPECT_LT(body->Speed(), 0.01f);
    EXPECT_EQ(agent->RemainingDistance(), 0.f);
}

TEST_F(NavMeshTest, MoveToLocationWithinTheStoppingDistanceAndStopMovement) {
    WalledLevel();
    CharacterMovement* body = Body({5, 0, -5});
    NavMeshAgent* agent = body->GetGameObject()->AddComponent<NavMeshAgent>();
    agent->SetStoppingDistance(1.f);
    Settle(body);
    body->MoveToLocation({5.5f, 3, -5}); // 0.5 m away on the ground plane
    EXPECT_FALSE(agent->HasPath());
    body->MoveToLocation({-8, 0, 8});
    ASSERT_TRUE(agent->HasPath());
    Steps(20);
    body->StopMovement();
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(body->MovementDirection(), Vector3(0));
    // Stop keeps the path but the body no longer follows it
    body->MoveToLocation({-8, 0, 8});
    agent->Stop();
    EXPECT_FALSE(body->IsPathFollowing());
    EXPECT_EQ(agent->DesiredVelocity(), Vector3(0));
    agent->Resume();
    EXPECT_NEAR(Vec::Magnitude(agent->DesiredVelocity()), agent->Speed(), 1e-4f);
}

TEST_F(NavMeshTest, BodyFindsAnAgentAddedLaterAndForgetsADestroyedOne) {
    WalledLevel();
    CharacterMovement* body = Body({5, 0, -5});
    Settle(body); // walked with no agent: the body has looked for one and found none
    EXPECT_EQ(body->Agent(), nullptr);
    // an agent on another object is not the body's
    GameObject* prop = GameObject::Create("Prop");
    prop->GetTransform()->SetPosition({-5, 0, -5});
    prop->AddComponent<NavMeshAgent>();
    Steps(1);
    EXPECT_EQ(body->Agent(), nullptr);
    EXPECT_FALSE(body->IsPathFollowing());

    // one added to the body's object is followed from the next step on
    NavMeshAgent* agent = body->GetGameObject()->AddComponent<NavMeshAgent>();
    EXPECT_EQ(body->Agent(), agent);
    body->MoveToLocation({-8, 0, -5});
    ASSERT_TRUE(body->IsPathFollowing());
    Steps(25);
    EXPECT_LT(body->Position().x, 4.f);

    // a copy of the body follows its own agent
    GameObject* copy = Instantiate(body->GetGameObject());
    auto* copied = copy->GetComponent<CharacterMovement>();
    EXPECT_EQ(copied->Agent(), copy->GetComponent<NavMeshAgent>());
    EXPECT_NE(copied->Agent(), agent);

    // a second agent waits behind the first; each destroyed one is gone for the body at once
    NavMeshAgent* spare = body->GetGameObject()->AddComponent<NavMeshAgent>();
    EXPECT_EQ(body->Agent(), agent);
    DestroyImmediate(agent);
    EXPECT_EQ(body->Agent(), spare);
    EXPECT_FALSE(body->IsPathFollowing());
    DestroyImmediate(spare);
    EXPECT_EQ(body->Agent(), nullptr);
    Steps(1);
}

TEST_F(NavMeshTest, AgentMovesItsOwnObjectWhenAsked) {
    WalledLevel();
    GameObject* prop = GameObject::Create("Prop");
    prop->GetTransform()->SetPosition({-5, 0, -5});
    NavMeshAgent* agent = prop->AddComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->SetDestination({5, 0, -5}));
    Steps(25); // 3.5 m/s for half a second; it stays put without the switch
    EXPECT_EQ(prop->GetTransform()->Position(), Vector3(-5, 0, -5));
    agent->SetUpdatePosition(true);
    Steps(25);
    EXPECT_NEAR(prop->GetTransform()->Position().x, -5 + 1.75f, 0.05f);
    Steps(200);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_NEAR(prop->GetTransform()->Position().x, 5.f, 0.25f);
}

TEST_F(NavMeshTest, AgentWithoutAMeshIsReported) {
    GameObject* prop = GameObject::Create("Prop");
    NavMeshAgent* agent = prop->AddComponent<NavMeshAgent>();
    LogCapture log;
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_EQ(log.Count(LogLevel::Warning, "MOVEMENT: Prop has no built navigation mesh"), 1);
}

namespace {

/// A seeded run: a body walks to three random points of the walled level; every step's position.
std::vector<Vector3> SeededAgentRun(const std::shared_ptr<ManualClock>& clock) {
    World world(clock);
    auto box = [](const Vector3& c, const Vector3& s) {
        GameObject* b = GameObject::Create("Box");
        b->GetTransform()->SetPosition(c);
        b->AddComponent<BoxCollider>()->SetSize(s);
    };
    box({0, -0.5f, 0}, {20, 1, 20});
    box({0, 1, 0}, {10, 2, 1});
    NavMeshGeometry geometry;
    geometry.CollectStaticColliders();
    auto mesh = std::make_shared<NavMesh>();
    mesh->Build(geometry);
    world.GetSystem<NavMeshSystem>().SetNavMesh(mesh);
    GameObject* object = GameObject::Create("Body");
    object->GetTransform()->SetPosition({0, 0.005f, -5});
    auto* body = object->AddComponent<CharacterMovement>();
    object->AddComponent<NavMeshAgent>();
    Random::InitState(99);
    std::vector<Vector3> out;
    for (int leg = 0; leg < 3; ++leg) {
        body->MoveToLocation(mesh->RandomPoint({0, 0, 0}, 8).position);
        for (int i = 0; i < 150; ++i) {
            world.Step(0.02f);
            out.push_back(body->Position());
        }
    }
    return out;
}

} // namespace

TEST_F(NavMeshTest, SeededAgentRunsAreBitIdentical) {
    world.reset();
    std::vector<Vector3> a = SeededAgentRun(clock);
    std::vector<Vector3> b = SeededAgentRun(clock);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "step " << i;
    EXPECT_GT(Vec::Distance(a.front(), a.back()), 1.f); // it went somewhere
    world = std::make_unique<World>(clock);
}

TEST_F(NavMeshTest, SluggishBodyRoundsCornersWithoutTurningBack) {
    WalledLevel();
    CharacterMovement* body = Body({0, 0, -5});
    body->SetAcceleration(6); // takes about a metre to swing round a right angle
    NavMeshAgent* agent = body->GetGameObject()->AddComponent<NavMeshAgent>();
    Settle(body);
    body->MoveToLocation({0, 0, 5});
    ASSERT_TRUE(agent->HasPath());
    int steps = 0;
    float worst = 1;
    while (agent->HasPath() && steps < 500) {
        Steps(1);
        ++steps;
        // the steering never points back against the way the body is going (a missed corner)
        Vector3 v = body->Velocity();
        Vector3 d = body->MovementDirection();
        if (Vec::Magnitude(v) > 1.f && Vec::Magnitude(d) > 0.5f)
            worst = std::min(worst, glm::dot(Vec::Normalized(v), Vec::Normalized(d)));
    }
    EXPECT_GT(worst, 0.f);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_LT(steps, 300); // about 15 m at 4 m/s, with the swings
    EXPECT_LT(Vec::Distance(body->Position(), {0, 0, 5}), 0.5f);
}

TEST_F(NavMeshTest, CollectsOnlyTheChosenLayersAndRoundShapesBecomeObstacles) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* pillar = GameObject::Create("Pillar");
    pillar->GetTransform()->SetPosition({0, 1, 0});
    pillar->SetLayer(3);
    pillar->AddComponent<CapsuleCollider>()->SetRadius(1.f);
    GameObject* crate = GameObject::Create("Crate"); // dynamic bodies never count
    crate->GetTransform()->SetPosition({5, 0.5f, 5});
    crate->AddComponent<Rigidbody>();
    crate->AddComponent<BoxCollider>();
    struct Case {
        const char* name;
        uint32_t mask;
        int collected;
        bool detour;
    };
    for (const Case& c :
         std::vector<Case>{{"every layer", ALL_LAYERS, 2, true},
                           {"without the pillar's layer", ALL_LAYERS & ~(1u << 3), 1, false}}) {
        NavMeshGeometry geometry;
        EXPECT_EQ(geometry.CollectStaticColliders(c.mask), c.collected) << c.name;
        NavMesh mesh;
        ASSERT_TRUE(mesh.Build(geometry)) << c.name;
        NavMeshPath path = mesh.FindPath({0, 0, -5}, {0, 0, 5});
        ASSERT_EQ(path.status, NavMeshPathStatus::Complete) << c.name;
        if (c.detour) {
            EXPECT_GT(path.corners.size(), 2u) << c.name;
            EXPECT_GT(path.Length(), 10.1f) << c.name;
            for (const Vector3& corner : path.corners)
                EXPECT_GT(std::hypot(corner.x, corner.z), 1.3f) << c.name; // radius plus clearance
        } else {
            EXPECT_EQ(path.corners.size(), 2u) << c.name;
            EXPECT_NEAR(path.Length(), 10.f, 0.05f) << c.name;
        }
    }
}
