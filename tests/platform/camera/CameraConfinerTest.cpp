#include "platform/camera/CameraConfiner.h"
#include "platform/engine/Engine.h"
#include "tests/support/WorldTest.h"

#include <cmath>

using namespace platform;

namespace {

class CameraConfinerTest : public WorldTest {
protected:
    CameraConfinerTest() { confiner = GameObject::Create("Confiner")->AddComponent<CameraConfiner>(); }
    static void ExpectNear(Vector3 actual, Vector3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }
    CameraConfiner* confiner = nullptr;
};

TEST_F(CameraConfinerTest, UnitSquareScaledToTheLevelClampsToItsOutline) {
    // an arena 10 wide (X) and 6 deep (Z) centred on (2, 0, 3): scale as the match sets it
    confiner->GetTransform()->SetPosition({2, 0, 3});
    confiner->GetTransform()->SetLocalScale({10, 6, 0});
    struct Case {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{2, 1, 3}, {2, 1, 3}},       // centre: unchanged
        {{6.5f, 0, 5}, {6.5f, 0, 5}}, // inside near a corner
        {{7, 0, 6}, {7, 0, 6}},       // on the corner
        {{10, 2, 3}, {7, 2, 3}},      // past the +X edge: straight back, height kept
        {{-9, 0, 4}, {-3, 0, 4}},     // past the -X edge
        {{3, -1, 20}, {3, -1, 6}},    // past the +Z edge
        {{12, 0, -8}, {7, 0, 0}},     // beyond a corner: the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(confiner->Confine(c.in), c.out);
        EXPECT_TRUE(confiner->Contains(confiner->Confine(c.in)));
        EXPECT_EQ(confiner->Contains(c.in), c.in == c.out);
    }
}

TEST_F(CameraConfinerTest, TheObjectsYawTurnsTheShapeOnTheGround) {
    confiner->SetShape(CameraConfiner::Rectangle(10, 4)); // 10 along its X, 4 along its Z
    confiner->GetTransform()->SetRotation(Quat::Euler(0, 90, 0));
    // turned a quarter: now 4 along world X and 10 along world Z
    EXPECT_TRUE(confiner->Contains({1.9f, 0, 4.9f}));
    EXPECT_FALSE(confiner->Contains({4.9f, 0, 1.9f}));
    ExpectNear(confiner->Confine({5, 0, 0}), {2, 0, 0});
    ExpectNear(confiner->Confine({0, 0, -8}), {0, 0, -5});
}

TEST_F(CameraConfinerTest, ConcaveOutlineClampsIntoTheNearestArm) {
    // an L: the square 0..4 x 0..4 with the quarter 2..4 x 2..4 cut out
    confiner->SetShape({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}});
    EXPECT_TRUE(confiner->Contains({1, 0, 3}));
    EXPECT_TRUE(confiner->Contains({3, 0, 1}));
    EXPECT_FALSE(confiner->Contains({3, 0, 3.5f}));            // in the notch
    ExpectNear(confiner->Confine({3, 0, 3.5f}), {2, 0, 3.5f}); // nearer the upright arm
    ExpectNear(confiner->Confine({3.5f, 0, 3}), {3.5f, 0, 2}); // nearer the flat arm
}

TEST_F(CameraConfinerTest, HexagonalArenaKeepsFarPointsOnItsRim) {
    confiner->SetShape(CameraConfiner::RegularPolygon(6, 5));
    ASSERT_EQ(confiner->Shape().size(), 6u);
    for (const Vector2& corner : confiner->WorldShape())
        EXPECT_NEAR(glm::length(corner), 5.f, 1e-4f);
    // towards a corner (+X) the clamp lands on it; towards an edge middle (30°) at the apothem
    ExpectNear(confiner->Confine({50, 0, 0}), {5, 0, 0});
    float apothem = 5.f * std::cos(Mathf::PI / 6.f);
    float a = Mathf::PI / 6.f;
    ExpectNear(confiner->Confine({40 * std::cos(a), 0, 40 * std::sin(a)}),
               {apothem * std::cos(a), 0, apothem * std::sin(a)});
}

TEST_F(CameraConfinerTest, ShapeWithTooFewPointsWarnsAndConfinesNothing) {
    LogCapture log;
    confiner->SetShape({{0, 0}, {1, 0}});
    EXPECT_EQ(log.Count(LogLevel::Warning, "CAMERA: confiner 'Confiner' got a shape of 2 points"), 1);
    ExpectNear(confiner->Confine({100, 0, -100}), {100, 0, -100});
    EXPECT_TRUE(confiner->Contains({100, 0, -100}));
    EXPECT_TRUE(CameraConfiner::RegularPolygon(2, 1).empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "CAMERA: RegularPolygon needs at least 3 sides"), 1);
}

} // namespace
