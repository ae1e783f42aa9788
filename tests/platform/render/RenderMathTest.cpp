#include "platform/render/DrawList.h"
#include "platform/render/Fog.h"
#include "platform/render/Frustum.h"
#include "platform/render/RenderCamera.h"
#include "platform/render/ShadowFrustum.h"

#include "RenderTestScenes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

struct FogCase {
    FogMode mode;
    float distance;
    float expected;
};

TEST(Fog, VisibilityFollowsEachMode) {
    const FogCase cases[] = {
        {FogMode::Off, 1000.f, 1.f},
        {FogMode::Linear, 5.f, 1.f},     // before start
        {FogMode::Linear, 10.f, 1.f},    // at start
        {FogMode::Linear, 30.f, 0.5f},   // half way from 10 to 50
        {FogMode::Linear, 50.f, 0.f},    // at end
        {FogMode::Linear, 80.f, 0.f},    // past end
        {FogMode::Exponential, 0.f, 1.f},
        {FogMode::Exponential, 10.f, std::exp(-1.f)},
        {FogMode::ExponentialSquared, 10.f, std::exp(-1.f)},
        {FogMode::ExponentialSquared, 20.f, std::exp(-4.f)},
        {FogMode::Exponential, -5.f, 1.f}, // behind the camera counts as no distance
    };
    for (const FogCase& c : cases) {
        Fog fog;
        fog.mode = c.mode;
        fog.start = 10.f;
        fog.end = 50.f;
        fog.density = 0.1f;
        EXPECT_NEAR(fog.Visibility(c.distance), c.expected, 1e-5f)
            << "mode " << static_cast<int>(c.mode) << " at " << c.distance;
    }
}

TEST(Fog, LinearWithStartPastEndIsAHardEdge) {
    Fog fog;
    fog.mode = FogMode::Linear;
    fog.start = 20.f;
    fog.end = 20.f;
    EXPECT_EQ(fog.Visibility(19.f), 1.f);
    EXPECT_EQ(fog.Visibility(21.f), 0.f);
}

TEST(RenderCamera, ViewLooksAlongPlusZWithPlusXOnTheRight) {
    const RenderCamera camera = testing::FrontCamera(4.f);
    const int size = 100;
    // straight ahead is the centre, +X is right and +Y is up on screen
    EXPECT_EQ(testing::ToPixel(camera, {0, 0, 0}, size, size), glm::ivec2(50, 50));
    EXPECT_GT(testing::ToPixel(camera, {1, 0, 0}, size, size).x, 50);
    EXPECT_LT(testing::ToPixel(camera, {0, 1, 0}, size, size).y, 50);
    // a point ahead is in front of a GL camera (negative view z)
    EXPECT_LT((camera.ViewMatrix() * Vector4(0, 0, 0, 1)).z, 0.f);

    // a positive yaw turns the camera's forward toward +X
    RenderCamera turned = camera;
    turned.position = {0, 0, 0};
    turned.rotation = glm::angleAxis(glm::radians(90.f), Vector3(0, 1, 0));
    const glm::ivec2 ahead = testing::ToPixel(turned, {4, 0, 0}, size, size);
    EXPECT_NEAR(ahead.x, 50, 1);
    EXPECT_NEAR(ahead.y, 50, 1);
}

TEST(RenderCamera, ExtremeAspectsAndClipsStayFinite) {
    RenderCamera camera;
    camera.nearClip = 0.f;
    camera.farClip = -1.f;
    camera.fieldOfView = 0.f;
    for (float aspect : {1e-6f, 1.f / 960.f, 1.f, 960.f, 1e6f, 0.f, -1.f, NAN}) {
        const Matrix4x4 m = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(m[c][r])) << "aspect " << aspect;
        }
    }
    const Vector2 clip = camera.ClipRange();
    EXPECT_GT(clip.x, 0.f);
    EXPECT_GT(clip.y, clip.x);
}

TEST(RenderCamera, PixelViewportIsNeverEmptyOnANonEmptyTarget) {
    RenderCamera camera;
    EXPECT_EQ(camera.PixelViewport(540, 960), (PixelRect{0, 0, 540, 960}));
    EXPECT_EQ(camera.PixelViewport(1, 1), (PixelRect{0, 0, 1, 1}));
    EXPECT_EQ(camera.PixelViewport(0, 960), PixelRect{});
    camera.viewport = {0.5f, 0.f, 0.5f, 0.5f};
    EXPECT_EQ(camera.PixelViewport(200, 100), (PixelRect{100, 0, 100, 50}));
    // a zero-size or out-of-range rect still gets one pixel inside the target
    camera.viewport = {2.f, 2.f, 0.f, 0.f};
    const PixelRect r = camera.PixelViewport(10, 10);
    EXPECT_EQ(r.width, 1);
    EXPECT_EQ(r.height, 1);
    EXPECT_LT(r.x, 10);
    EXPECT_LT(r.y, 10);
}

TEST(Frustum, KeepsSpheresInViewAndDropsThoseBehindOrBeside) {
    const RenderCamera camera = testing::FrontCamera(4.f);
    const Frustum frustum(camera.ProjectionMatrix(1.f) * camera.ViewMatrix());
    EXPECT_TRUE(frustum.IntersectsSphere({0, 0, 0}, 0.5f));
    EXPECT_FALSE(frustum.IntersectsSphere({0, 0, -10}, 0.5f));  // behind
    EXPECT_FALSE(frustum.IntersectsSphere({50, 0, 0}, 0.5f));   // far to the right
    EXPECT_TRUE(frustum.IntersectsSphere({0, 0, -4.5f}, 1.f));  // straddles the near plane
    EXPECT_FALSE(frustum.IntersectsSphere({0, 0, 200}, 1.f));   // past the far plane
}

TEST(ShadowFrustum, HoldsTheViewAndSnapsToTexels) {
    RenderCamera camera = testing::TopCamera(10.f);
    DirectionalLight light;
    light.direction = {0.3f, -1.f, 0.2f};
    light.shadowDistance = 20.f;
    ShadowFrustum box(camera, 1.f, light, 1024);
    // a point on the floor below the camera lies inside the light's clip box
    const Vector4 p = box.ViewProjection() * Vector4(0, 0, 0, 1);
    EXPECT_LT(std::fabs(p.x / p.w), 1.f);
    EXPECT_LT(std::fabs(p.y / p.w), 1.f);
    EXPECT_LT(std::fabs(p.z / p.w), 1.f);
    // a caster high above, toward the light, is pulled into the depth range
    const BoundingSphere tower{{0.f, 40.f, 0.f}, 1.f};
    EXPECT_TRUE(box.MayCastInto(tower));
    box.IncludeCaster(tower);
    const Vector4 q = box.ViewProjection() * Vector4(tower.centre, 1.f);
    EXPECT_GT(q.z / q.w, -1.f);
    // something far beside the box casts nowhere near it
    EXPECT_FALSE(box.MayCastInto({{500.f, 0.f, 0.f}, 1.f}));

    // moving the camera by less than a texel moves the box by a whole texel or not at all
    RenderCamera moved = camera;
    moved.position.x += box.TexelSize() * 0.3f;
    const ShadowFrustum other(moved, 1.f, light, 1024);
    const Vector4 a = box.ViewProjection() * Vector4(0, 0, 0, 1);
    const Vector4 b = other.ViewProjection() * Vector4(0, 0, 0, 1);
    const float texelsMoved = (b.x - a.x) * 0.5f * 1024.f;
    EXPECT_NEAR(texelsMoved, std::round(texelsMoved), 1e-2f);
}

TEST(DrawList, BatchesOpaqueByMeshNearestFirstAndKeepsBlendedOrder) {
    const RenderCamera camera = testing::FrontCamera(4.f);
    RenderScene scene;
    for (float z : {2.f, -1.f, 0.5f}) scene.meshes.push_back(testing::BoxAt({0, 0, z}, {1, 0, 0, 1}, 0.2f));
    for (float z : {-1.f, 2.f, 0.5f}) {
        MeshInstance glass = testing::BoxAt({0, 0, z}, {0, 1, 0, 1}, 0.2f);
        glass.material.alpha = 0.5f;
        scene.meshes.push_back(glass);
    }
    // a sphere behind every box, and one blended sphere between the blended boxes
    MeshInstance ball = testing::BoxAt({0, 0, 5}, {1, 0, 0, 1}, 0.2f);
    ball.mesh = PrimitiveMesh::Sphere();
    scene.meshes.push_back(ball);
    ball.material.alpha = 0.5f;
    ball.localToWorld = glm::translate(Matrix4x4(1.f), {0, 0, 1});
    scene.meshes.push_back(ball);
    DrawList list;
    list.Build(camera, scene, 1.f, 128, 1024);
    ASSERT_EQ(list.opaque.size(), 4u);
    ASSERT_EQ(list.transparent.size(), 4u);
    // opaque: the boxes' batch first (it holds the nearest instance), nearest first inside it
    ASSERT_EQ(list.opaqueBatches.size(), 2u);
    const DrawBatch boxes = list.opaqueBatches[0];
    EXPECT_EQ(boxes.count, 3);
    EXPECT_EQ(list.opaque[boxes.first].instance->mesh.shape, PrimitiveShape::Box);
    EXPECT_LT(list.opaque[boxes.first].viewDepth, list.opaque[boxes.first + 1].viewDepth);
    EXPECT_LT(list.opaque[boxes.first + 1].viewDepth, list.opaque[boxes.first + 2].viewDepth);
    EXPECT_EQ(list.opaqueBatches[1].count, 1);
    // blended: strictly far to near, so the sphere splits the boxes into separate runs
    for (size_t i = 1; i < list.transparent.size(); ++i) {
        EXPECT_GT(list.transparent[i - 1].viewDepth, list.transparent[i].viewDepth);
    }
    ASSERT_EQ(list.transparentBatches.size(), 3u);
    EXPECT_EQ(list.transparentBatches[0].count, 1); // box at z = 2
    EXPECT_EQ(list.transparentBatches[1].count, 1); // sphere at z = 1
    EXPECT_EQ(list.transparentBatches[2].count, 2); // boxes at z = 0.5 and -1
}

TEST(DrawList, MeshDetailFollowsSizeOnScreen) {
    RenderCamera camera = testing::FrontCamera(4.f);
    RenderScene scene;
    scene.light.shadows = false;
    // a unit sphere filling much of a 960-pixel-high view, one far off, one tiny
    for (float z : {0.f, 60.f}) {
        MeshInstance ball = testing::BoxAt({0, 0, z}, {1, 1, 1, 1});
        ball.mesh = PrimitiveMesh::Sphere();
        scene.meshes.push_back(ball);
    }
    DrawList list;
    auto detailOf = [&](const MeshInstance& instance) {
        for (const DrawItem& item : list.opaque) {
            if (item.instance == &instance) return item.detail;
        }
        ADD_FAILURE() << "instance not drawn";
        return MeshDetail::Low;
    };
    list.Build(camera, scene, 0.5625f, 960, 2048);
    ASSERT_EQ(list.opaque.size(), 2u);
    EXPECT_EQ(detailOf(scene.meshes[0]), MeshDetail::High);
    EXPECT_EQ(detailOf(scene.meshes[1]), MeshDetail::Low);
    // in a 200-pixel-high view the near ball's radius covers about 30 pixels
    list.Build(camera, scene, 0.5625f, 200, 2048);
    EXPECT_EQ(detailOf(scene.meshes[0]), MeshDetail::Medium);
    // a camera inside the bounds always gets the full mesh
    camera.position = {0, 0, -0.2f};
    list.Build(camera, scene, 1.f, 64, 2048);
    EXPECT_EQ(detailOf(scene.meshes[0]), MeshDetail::High);
}

TEST(DrawList, WorldBoundsGrowWithTheLargestScale) {
    MeshInstance capsule;
    capsule.mesh = PrimitiveMesh::Capsule(2.f, 0.5f);
    capsule.localToWorld = glm::scale(glm::translate(Matrix4x4(1.f), {1, 2, 3}), {1.f, 3.f, 1.f});
    const BoundingSphere bounds = WorldBounds(capsule);
    EXPECT_EQ(bounds.centre, Vector3(1, 2, 3));
    EXPECT_NEAR(bounds.radius, 3.f, 1e-5f);
}

} // namespace
} // namespace platform
