#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "tests/support/WorldTest.h"

#include <cmath>
#include <vector>

using namespace platform;

namespace {

// Where a world point lands on a perspective view: x and y in -1..1 across the view
// (normalised device coordinates), depth along the view direction.
struct ViewPoint {
    float x, y, depth;
};

// A pinhole camera at the transform's pose: looks along its +Z, +Y up, vertical fov in degrees.
ViewPoint Project(const Transform& camera, float fovDegrees, float aspect, const Vector3& world) {
    Vector3 local = glm::inverse(camera.Rotation()) * (world - camera.Position());
    float tanHalf = std::tan(fovDegrees * 0.5f * Mathf::Deg2Rad);
    return {local.x / (local.z * tanHalf * aspect), local.y / (local.z * tanHalf), local.z};
}

// Points spread evenly over a sphere (a Fibonacci lattice) plus its six extremes.
std::vector<Vector3> SpherePoints(const Vector3& center, float radius) {
    std::vector<Vector3> points;
    const int n = 400;
    const float golden = Mathf::PI * (3.f - std::sqrt(5.f));
    for (int i = 0; i < n; ++i) {
        float y = 1.f - 2.f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        float r = std::sqrt(1.f - y * y);
        float a = golden * static_cast<float>(i);
        points.push_back(center + radius * Vector3(r * std::cos(a), y, r * std::sin(a)));
    }
    for (Vector3 d : {Axis::right, Axis::up, Axis::forward}) {
        points.push_back(center + radius * d);
        points.push_back(center - radius * d);
    }
    return points;
}

class CameraRigTest : public WorldTest {
protected:
    CameraRigTest() {
        group = GameObject::Create("Target Group")->AddComponent<CameraTargetGroup>();
        rig = GameObject::Create("Main Camera")->AddComponent<CameraRig>();
        rig->SetFollow(group);
    }
    Transform* AddFighter(Vector3 position, float weight = 1.f, float radius = 1.f) {
        GameObject* object = GameObject::Create("Fighter");
        object->GetTransform()->SetPosition(position);
        group->AddMember(object->GetTransform(), weight, radius);
        return object->GetTransform();
    }
    // The largest |x| or |y| any weighted member's sphere reaches on the view; fails when a
    // point is behind the camera.
    float ExtentOnView() const {
        float extent = 0.f;
        for (const CameraTarget& t : group->Targets()) {
            if (!t.target || t.weight <= 0.f) continue;
            for (const Vector3& p : SpherePoints(t.target->Position(), t.radius)) {
                ViewPoint v = Project(*rig->GetTransform(), rig->FieldOfView(), rig->Aspect(), p);
                EXPECT_GT(v.depth, 0.f);
                extent = std::max({extent, std::fabs(v.x), std::fabs(v.y)});
            }
        }
        return extent;
    }
    // The lowest and highest y and the largest |x| any weighted member's sphere reaches on the view.
    struct Extents {
        float bottom = 1e9f, top = -1e9f, side = 0.f;
    };
    Extents ExtentsOnView() const {
        Extents e;
        for (const CameraTarget& t : group->Targets()) {
            if (!t.target || t.weight <= 0.f) continue;
            for (const Vector3& p : SpherePoints(t.target->Position(), t.radius)) {
                ViewPoint v = Project(*rig->GetTransform(), rig->FieldOfView(), rig->Aspect(), p);
                EXPECT_GT(v.depth, 0.f);
                e.bottom = std::min(e.bottom, v.y);
                e.top = std::max(e.top, v.y);
                e.side = std::max(e.side, std::fabs(v.x));
            }
        }
        return e;
    }
    // How far along world Z the top edge of the view meets the ground (y = 0), straight ahead.
    float TopEdgeOnGround() const {
        Transform* camera = rig->GetTransform();
        float tanHalf = std::tan(rig->FieldOfView() * 0.5f * Mathf::Deg2Rad);
        Vector3 ray = camera->Rotation() * glm::normalize(Vector3(0.f, tanHalf, 1.f));
        EXPECT_LT(ray.y, 0.f);
        return camera->Position().z + ray.z * (camera->Position().y / -ray.y);
    }
    CameraTargetGroup* group = nullptr;
    CameraRig* rig = nullptr;
};

TEST_F(CameraRigTest, DefaultsLookDownOnThePhoneArena) {
    EXPECT_GE(rig->Pitch(), 50.f);
    EXPECT_LE(rig->Pitch(), 60.f);
    EXPECT_GE(rig->FieldOfView(), 40.f);
    EXPECT_LE(rig->FieldOfView(), 50.f);
    EXPECT_FLOAT_EQ(rig->Aspect(), 9.f / 16.f);
    // portrait: the horizontal fov is the narrower one
    EXPECT_LT(rig->HorizontalFieldOfView(), rig->FieldOfView());
    rig->SetAspect(16.f / 9.f);
    EXPECT_GT(rig->HorizontalFieldOfView(), rig->FieldOfView());
}

TEST_F(CameraRigTest, WritesAPoseThatLooksDownAtTheGroupCentre) {
    AddFighter({-3, 0, 2});
    AddFighter({5, 0, -2});
    Step();
    Transform* camera = rig->GetTransform();
    Vector3 forward = camera->Forward();
    // 55° below the horizon, facing +Z with yaw 0
    EXPECT_NEAR(forward.y, -std::sin(55.f * Mathf::Deg2Rad), 1e-4f);
    EXPECT_NEAR(forward.x, 0.f, 1e-4f);
    EXPECT_GT(forward.z, 0.f);
    EXPECT_NEAR(glm::length(camera->Up() - Vec::ProjectOnPlane(camera->Up(), Axis::right)), 0.f,
                1e-4f); // no roll
    // the first frame is a cut straight onto the group
    Vector3 center = group->Center();
    EXPECT_NEAR(glm::length(rig->LookAtPoint() - center), 0.f, 1e-4f);
    Vector3 toCenter = center - camera->Position();
    EXPECT_NEAR(glm::length(toCenter), rig->Distance(), 1e-3f);
    EXPECT_NEAR(glm::length(glm::normalize(toCenter) - forward), 0.f, 1e-4f);

    // a turned rig keeps the same pitch and faces along its yaw
    rig->SetYaw(90.f);
    Step();
    EXPECT_NEAR(camera->Forward().x, std::cos(55.f * Mathf::Deg2Rad), 1e-4f);
    EXPECT_NEAR(camera->Forward().z, 0.f, 1e-4f);
}

struct FramingCase {
    const char* name;
    float aspect;
    std::vector<Vector3> fighters;
    float yaw;
};

class CameraRigFraming : public CameraRigTest, public testing::WithParamInterface<FramingCase> {};

TEST_P(CameraRigFraming, EveryMemberSphereIsInsideTheViewWithTheMargin) {
    const FramingCase& c = GetParam();
    rig->SetAspect(c.aspect);
    rig->SetYaw(c.yaw);
    for (size_t i = 0; i < c.fighters.size(); ++i)
        AddFighter(c.fighters[i], i == 0 ? 1.0f : 0.8f, 1.0f);
    Step(); // the first pose is a cut
    float extent = ExtentOnView();
    const float fraction = rig->Settings().frameFraction;
    EXPECT_LE(extent, fraction + 1e-3f) << "a member leaves the framed part of the view";
    // and the frame is snug: the outermost member reaches the margin (no wasted distance)
    if (rig->Distance() > rig->Settings().minDistance + 1e-3f) {
        EXPECT_GE(extent, fraction - 0.02f);
    }

    // still framed once the fighters have moved and the rig has caught up
    for (const CameraTarget& t : group->Targets())
        t.target->Translate({1.5f, 0.f, -2.f});
    RunFor(5.f);
    EXPECT_LE(ExtentOnView(), fraction + 1e-3f);
}

const FramingCase FRAMING_CASES[] = {
    {"PortraitSpreadAcross", 9.f / 16.f, {{-8, 0, 0}, {8, 0, 1}, {0, 0, -3}}, 0.f},
    {"LandscapeSpreadAcross", 16.f / 9.f, {{-8, 0, 0}, {8, 0, 1}, {0, 0, -3}}, 0.f},
    {"PortraitSpreadInDepth", 9.f / 16.f, {{0, 0, -9}, {1, 0, 9}, {-2, 1, 0}}, 0.f},
    {"LandscapeSpreadInDepth", 16.f / 9.f, {{0, 0, -9}, {1, 0, 9}, {-2, 1, 0}}, 0.f},
    {"SquareCornersTurned", 1.f, {{-7, 0, -7}, {7, 0, -7}, {7, 0, 7}, {-7, 0, 7}}, 30.f},
    {"TallPhoneOneFarAway", 9.f / 19.5f, {{0, 0, 0}, {2, 0, 1}, {25, 3, -4}}, 0.f},
    {"TwoCloseTogether", 9.f / 16.f, {{0, 0, 0}, {1, 0, 0}}, 0.f},
};

INSTANTIATE_TEST_SUITE_P(Layouts, CameraRigFraming, testing::ValuesIn(FRAMING_CASES),
                         [](const testing::TestParamInfo<FramingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CameraRigTest, PortraitNeedsMoreDistanceThanLandscapeForAWideGroup) {
    AddFighter({-10, 0, 0});
    AddFighter({10, 0, 0});
    Vector3 center = group->Center();
    rig->SetAspect(9.f / 16.f);
    float portrait = rig->FramingDistance(center);
    rig->SetAspect(16.f / 9.f);
    float landscape = rig->FramingDistance(center);
    EXPECT_GT(portrait, landscape * 2.f); // the portrait width is about a third of the landscape width
}

TEST_F(CameraRigTest, LookAtPointStaysInsideTheConfinerAndMembersStayFramed) {
    auto* confiner = GameObject::Create("Confiner")->AddComponent<CameraConfiner>();
    confiner->GetTransform()->SetLocalScale({10, 10, 0}); // the arena: -5..5 on X and Z
    rig->SetConfiner(confiner);
    Transform* a = AddFighter({12, 0, 1});
    Transform* b = AddFighter({16, 0, 3});
    Step();
    // the group centre (14, 0, 2) is off the arena: the camera looks at the nearest rim point
    EXPECT_NEAR(rig->LookAtPoint().x, 5.f, 1e-4f);
    EXPECT_NEAR(rig->LookAtPoint().z, 2.f, 1e-4f);
    EXPECT_LE(ExtentOnView(), rig->Settings().frameFraction + 1e-3f);

    // while they run across and off the other side, the look-at point never leaves the arena
    for (int frame = 0; frame < 160; ++frame) {
        a->Translate({-0.15f, 0.f, 0.05f});
        b->Translate({-0.15f, 0.f, 0.05f});
        Step();
        ASSERT_TRUE(confiner->Contains(rig->LookAtPoint())) << "frame " << frame;
    }
    RunFor(4.f);
    EXPECT_NEAR(rig->LookAtPoint().x, -5.f, 1e-3f);
    EXPECT_NEAR(rig->LookAtPoint().z, 5.f, 1e-3f);
    EXPECT_LE(ExtentOnView(), rig->Settings().frameFraction + 1e-3f);
}

TEST_F(CameraRigTest, LookAtPointGlidesToAJumpWithoutOvershootOrJerk) {
    Transform* a = AddFighter({0, 0, 0});
    Transform* b = AddFighter({4, 0, 0});
    Step();
    EXPECT_NEAR(rig->LookAtPoint().x, 2.f, 1e-4f);
    // both fighters are knocked 10 units along X at once
    a->Translate({10, 0, 0});
    b->Translate({10, 0, 0});
    float previous = rig->LookAtPoint().x;
    float largestStep = 0.f;
    for (int frame = 0; frame < 180; ++frame) {
        Step();
        float x = rig->LookAtPoint().x;
        EXPECT_GE(x, previous - 1e-5f) << "moved back at frame " << frame;
        EXPECT_LE(x, 12.f + 1e-5f) << "overshot at frame " << frame;
        largestStep = std::max(largestStep, x - previous);
        previous = x;
    }
    EXPECT_NEAR(rig->LookAtPoint().x, 12.f, 1e-3f);
    // a glide, not a cut: no frame covers more than a tenth of the jump
    EXPECT_LT(largestStep, 1.f);
    EXPECT_GT(largestStep, 0.f);
}

TEST_F(CameraRigTest, DistanceEasesOutAndBackInWithoutOvershoot) {
    // the centre fighter and two that get blown outward at once: the look-at point stays put
    AddFighter({0, 0, 0});
    Transform* left = AddFighter({-3, 0, 0}, 0.8f);
    Transform* right = AddFighter({3, 0, 0}, 0.8f);
    Step();
    const float start = rig->Distance();

    left->SetPosition({-14, 0, 0});
    right->SetPosition({14, 0, 0});
    Step();
    const float target = rig->TargetDistance();
    ASSERT_GT(target, start + 5.f);
    const float firstStep = rig->Distance() - start;
    float previous = rig->Distance();
    for (int frame = 0; frame < 180; ++frame) {
        Step();
        EXPECT_GE(rig->Distance(), previous - 1e-4f) << "frame " << frame;
        EXPECT_LE(rig->Distance(), target + 1e-3f) << "frame " << frame;
        previous = rig->Distance();
    }
    EXPECT_NEAR(rig->Distance(), target, 1e-2f);
    EXPECT_LT(firstStep, 0.2f * (target - start)); // it eases in, no jump

    // both taken out of the group: back in just as smoothly, never closer than needed
    group->RemoveMember(left);
    group->RemoveMember(right);
    Step();
    const float alone = rig->TargetDistance(); // one fighter left: the closest framing
    EXPECT_LT(alone, start);
    EXPECT_LE(rig->Distance(), previous);
    EXPECT_GT(rig->Distance(), previous - 0.05f * (previous - alone)); // no cut
    previous = rig->Distance();
    for (int frame = 0; frame < 300; ++frame) {
        Step();
        EXPECT_LE(rig->Distance(), previous + 1e-4f) << "frame " << frame;
        EXPECT_GE(rig->Distance(), alone - 1e-3f) << "frame " << frame;
        previous = rig->Distance();
    }
    EXPECT_NEAR(rig->Distance(), alone, 1e-2f);
}

TEST_F(CameraRigTest, AFighterKnockedFarOffOrRemovedMovesTheCameraWithoutAJerk) {
    AddFighter({0, 0, 0});
    Transform* flier = AddFighter({3, 0, 0}, 0.8f);
    Step();
    // the camera's per-frame moves after a sudden change stay a small part of the whole move
    auto largestMoveShare = [&](int frames) {
        Vector3 from = rig->GetTransform()->Position();
        std::vector<Vector3> path{from};
        for (int i = 0; i < frames; ++i) {
            Step();
            path.push_back(rig->GetTransform()->Position());
        }
        float whole = glm::length(path.back() - from), largest = 0.f;
        for (size_t i = 1; i < path.size(); ++i)
            largest = std::max(largest, glm::length(path[i] - path[i - 1]));
        return whole > 0.f ? largest / whole : 1.f;
    };
    flier->SetPosition({20, 0, 6});
    EXPECT_LT(largestMoveShare(300), 0.1f);
    EXPECT_NEAR(rig->Distance(), rig->FramingDistance(group->Center()), 1e-2f);
    EXPECT_LE(ExtentOnView(), rig->Settings().frameFraction + 1e-3f);

    group->RemoveMember(flier);
    EXPECT_LT(largestMoveShare(300), 0.1f);
    EXPECT_NEAR(rig->LookAtPoint().x, 0.f, 1e-2f);
    EXPECT_NEAR(rig->Distance(), rig->FramingDistance(group->Center()), 1e-2f);
}

TEST_F(CameraRigTest, EmptyOrMissingGroupHoldsThePose) {
    // nothing to look at yet: the transform is left where it was put
    rig->GetTransform()->SetPosition({1, 2, 3});
    Step();
    EXPECT_EQ(rig->GetTransform()->Position(), Vector3(1, 2, 3));

    Transform* only = AddFighter({4, 0, 4});
    Step();
    Vector3 pose = rig->GetTransform()->Position();
    Destroy(only->GetGameObject());
    Step(30);
    EXPECT_NEAR(glm::length(rig->GetTransform()->Position() - pose), 0.f, 1e-4f);
    Destroy(group->GetGameObject());
    Step(30);
    EXPECT_NEAR(glm::length(rig->GetTransform()->Position() - pose), 0.f, 1e-4f);
    EXPECT_EQ(rig->Follow(), nullptr);
}

TEST_F(CameraRigTest, SnapCutsStraightToTheNewFraming) {
    Transform* a = AddFighter({0, 0, 0});
    Step();
    a->SetPosition({30, 0, 0});
    rig->Snap();
    EXPECT_NEAR(rig->LookAtPoint().x, 30.f, 1e-4f);
    EXPECT_NEAR(rig->Distance(), rig->FramingDistance(rig->LookAtPoint()), 1e-4f);
    EXPECT_NEAR(rig->GetTransform()->Position().x, 30.f, 1e-4f);
    Step(); // no leftover speed from before the cut
    EXPECT_NEAR(rig->LookAtPoint().x, 30.f, 1e-4f);
}

TEST_F(CameraRigTest, OutOfRangeSettingsAreClampedWithAWarning) {
    LogCapture log;
    rig->SetAspect(0.f);
    rig->SetAspect(-2.f);
    EXPECT_FLOAT_EQ(rig->Aspect(), 9.f / 16.f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "CAMERA: SetAspect"), 2);
    rig->SetPitch(95.f);
    EXPECT_FLOAT_EQ(rig->Pitch(), 89.f);
    rig->SetFieldOfView(0.f);
    EXPECT_FLOAT_EQ(rig->FieldOfView(), 5.f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "is out of range"), 2);

    CameraRigSettings settings;
    settings.minDistance = 20.f;
    settings.maxDistance = 10.f; // below the minimum: raised to it
    settings.frameFraction = 3.f;
    settings.frameTop = 2.f;
    settings.frameBottom = 1.5f; // above the top: lowered under it
    rig->SetSettings(settings);
    EXPECT_FLOAT_EQ(rig->Settings().maxDistance, 20.f);
    EXPECT_FLOAT_EQ(rig->Settings().frameFraction, 1.f);
    EXPECT_FLOAT_EQ(rig->Settings().frameTop, 1.f);
    EXPECT_LT(rig->Settings().frameBottom, rig->Settings().frameTop);
    EXPECT_GE(rig->Settings().frameBottom, -1.f);
}

struct RaisedFrameCase {
    const char* name;
    float aspect, top, bottom, across;
    std::vector<Vector3> fighters;
};

class CameraRigRaisedFrame : public CameraRigTest, public testing::WithParamInterface<RaisedFrameCase> {};

// A frame lifted off the middle (controls along the bottom of a phone): every member stays
// between its top and bottom edges, the nearest edge is reached (no wasted distance), and the
// look-at point shows at the frame's middle.
TEST_P(CameraRigRaisedFrame, MembersStayBetweenTheEdgesAndTheLookAtPointSitsInTheMiddle) {
    const RaisedFrameCase& c = GetParam();
    CameraRigSettings settings;
    settings.frameTop = c.top;
    settings.frameBottom = c.bottom;
    settings.frameFraction = c.across;
    settings.minDistance = 1.f;
    rig->SetSettings(settings);
    rig->SetAspect(c.aspect);
    for (const Vector3& at : c.fighters) AddFighter(at, 1.f, 0.8f);
    Step();
    Extents e = ExtentsOnView();
    EXPECT_LE(e.top, c.top + 1e-3f);
    EXPECT_GE(e.bottom, c.bottom - 1e-3f);
    EXPECT_LE(e.side, c.across + 1e-3f);
    float slack = std::min({c.top - e.top, e.bottom - c.bottom, c.across - e.side});
    EXPECT_LT(slack, 0.02f) << "no edge is reached: the camera stands farther back than needed";

    ViewPoint look = Project(*rig->GetTransform(), rig->FieldOfView(), rig->Aspect(), rig->LookAtPoint());
    float tanHalf = std::tan(rig->FieldOfView() * 0.5f * Mathf::Deg2Rad);
    EXPECT_NEAR(look.y, std::tan(rig->LookAtElevation() * Mathf::Deg2Rad) / tanHalf, 1e-3f);
    EXPECT_GT(look.y * (c.top + c.bottom), -1e-4f) << "the look-at point is on the wrong side of the middle";
    EXPECT_NEAR(look.x, 0.f, 1e-3f);
    // the view keeps its pitch whatever the frame
    EXPECT_NEAR(rig->GetTransform()->Forward().y, -std::sin(rig->Pitch() * Mathf::Deg2Rad), 1e-4f);
}

const RaisedFrameCase RAISED_FRAME_CASES[] = {
    {"PortraitAboveTheControls", 9.f / 16.f, 0.55f, -0.42f, 0.88f, {{-3, 0, 0}, {3, 0, 1}}},
    {"PortraitSpreadInDepth", 9.f / 16.f, 0.55f, -0.42f, 0.88f, {{0, 0, -6}, {0.5f, 0, 6}}},
    {"LandscapeWide", 16.f / 9.f, 0.6f, -0.7f, 0.72f, {{-6, 0, 0}, {6, 0, -1}, {0, 1, 2}}},
    {"LoweredFrame", 1.f, 0.2f, -0.9f, 0.8f, {{0, 0, -4}, {2, 0, 4}}},
};

INSTANTIATE_TEST_SUITE_P(Frames, CameraRigRaisedFrame, testing::ValuesIn(RAISED_FRAME_CASES),
                         [](const testing::TestParamInfo<RaisedFrameCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CameraRigTest, SkyMarginKeepsTheTopOfTheViewNearTheArenasFarSide) {
    auto* confiner = GameObject::Create("Confiner")->AddComponent<CameraConfiner>();
    confiner->GetTransform()->SetLocalScale({10, 10, 0}); // the arena: -5..5 on X and Z
    rig->SetConfiner(confiner);
    Transform* a = AddFighter({-0.5f, 0, 3.2f}, 1.f, 0.7f);
    Transform* b = AddFighter({0.5f, 0, 3.4f}, 1.f, 0.7f);
    // with no limit the camera looks at the pair by the far rim and shows metres of sky past it
    Step();
    const float unlimited = TopEdgeOnGround();
    ASSERT_GT(unlimited, 8.f);

    CameraRigSettings settings = rig->Settings();
    settings.skyMargin = 2.f;
    rig->SetSettings(settings);
    rig->Snap();
    EXPECT_NEAR(TopEdgeOnGround(), 5.f + 2.f, 0.05f) << "the top edge stops a margin past the far rim";
    EXPECT_NEAR(rig->Distance(), rig->FramingDistance(group->Center()), 1e-3f) << "no zoom for the slide";
    EXPECT_LT(rig->LookAtPoint().z, group->Center().z - 1.f);
    Extents e = ExtentsOnView();
    EXPECT_LE(e.top, rig->Settings().frameTop + 1e-3f) << "the slide never pushes a fighter out of the frame";
    EXPECT_GE(e.bottom, rig->Settings().frameBottom - 1e-3f);

    // with the group spread over the whole arena there is less room to slide: the fighters win
    // over the sky, and the slide never goes past what the margin asks
    Transform* c = AddFighter({0, 0, -4.5f}, 1.f, 0.7f);
    rig->Snap();
    e = ExtentsOnView();
    EXPECT_LE(e.top, rig->Settings().frameTop + 1e-3f);
    EXPECT_GE(e.bottom, rig->Settings().frameBottom - 1e-3f);
    EXPECT_GT(TopEdgeOnGround(), 7.f - 0.05f);
    Destroy(c->GetGameObject());

    // by the near rim there is no sky to hide: the camera looks at the fighters as before
    a->SetPosition({-0.5f, 0, -4});
    b->SetPosition({0.5f, 0, -4.2f});
    Step(2);
    rig->Snap();
    EXPECT_NEAR(glm::length(rig->LookAtPoint() - group->Center()), 0.f, 1e-4f);
}

TEST_F(CameraRigTest, DistanceStaysWithinItsLimits) {
    AddFighter({0, 0, 0}, 1.f, 0.1f);
    EXPECT_FLOAT_EQ(rig->FramingDistance(group->Center()), rig->Settings().minDistance);
    AddFighter({500, 0, 0});
    EXPECT_FLOAT_EQ(rig->FramingDistance(group->Center()), rig->Settings().maxDistance);
}

} // namespace
