/*
 * Checks how a blend tree turns parameter values into one weight per child clip. The weights come
 * back in the order of the tree's children, so the tests index both lists alike. Points are tried
 * on the children, between them and outside their range, and a tree without children must give an
 * empty list.
 */
#include "AnimationTestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

std::shared_ptr<AnimationClip> Clip(const char* name) {
    return std::make_shared<AnimationClip>(name);
}

TEST(BlendTreeTest, OneDimensionalWeightsAtAndBetweenThresholds) {
    BlendTree tree(BlendTreeType::Simple1D, "Velocity");
    // added out of order on purpose: the tree keeps them sorted
    tree.AddChild(Clip("Run"), 1.5f).AddChild(Clip("Idle"), 0.f).AddChild(Clip("Walk"), 0.75f);
    // The weight indexes below rely on this order: 0 is Idle, 1 is Walk and 2 is Run, although Run
    // was added first.
    ASSERT_EQ(tree.Children()[0].clip->Name(), "Idle");
    struct Case {
        float x, idle, walk, run;
    } cases[] = {
        {-1, 1, 0, 0},   {0, 1, 0, 0}, {0.375f, 0.5f, 0.5f, 0}, {0.75f, 0, 1, 0}, {1.125f, 0, 0.5f, 0.5f},
        {1.5f, 0, 0, 1}, {4, 0, 0, 1},
    };
    // Past either end the nearest clip takes the full weight. Between thresholds the share is
    // linear: 1.125 lies midway from 0.75 to 1.5, so walk and run get half each.
    for (const Case& c : cases) {
        auto w = tree.Weights(c.x);
        EXPECT_NEAR(w[0], c.idle, 1e-5f) << c.x;
        EXPECT_NEAR(w[1], c.walk, 1e-5f) << c.x;
        EXPECT_NEAR(w[2], c.run, 1e-5f) << c.x;
    }
}

TEST(BlendTreeTest, TwoDimensionalWeightsAreWholeAtEachChildAndSumToOne) {
    BlendTree tree(BlendTreeType::FreeformCartesian2D, "Direction", "Velocity");
    tree.AddChild(Clip("Stance"), Vector2(0, 0));
    tree.AddChild(Clip("Walk"), Vector2(0, 1));
    tree.AddChild(Clip("Right"), Vector2(1, 0));
    tree.AddChild(Clip("Left"), Vector2(-1, 0));
    for (int i = 0; i < 4; ++i) {
        Vector2 p = tree.Children()[i].position;
        auto w = tree.Weights(p.x, p.y);
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(w[j], i == j ? 1.f : 0.f, 1e-5f) << i << "," << j;
    }
    // halfway up the velocity axis: stance and walk share it
    auto mid = tree.Weights(0, 0.5f);
    EXPECT_NEAR(mid[0], 0.5f, 1e-5f);
    EXPECT_NEAR(mid[1], 0.5f, 1e-5f);
    // The first two points lie inside the triangle that the children span, the last two outside
    // it, where the weights must still be non-negative and total one.
    for (Vector2 p : {Vector2(0.3f, 0.4f), Vector2(-0.8f, 0.1f), Vector2(2, 2), Vector2(-3, -1)}) {
        auto w = tree.Weights(p.x, p.y);
        float sum = 0;
        for (float v : w) {
            EXPECT_GE(v, 0.f);
            sum += v;
        }
        EXPECT_NEAR(sum, 1.f, 1e-5f) << p.x << "," << p.y;
    }
}

TEST(BlendTreeTest, EmptyTreeGivesNoWeights) {
    BlendTree tree;
    EXPECT_TRUE(tree.Weights(1).empty());
}

} // namespace
