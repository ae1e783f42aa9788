// The one-shot effects play and then remove themselves, in game time.

#include "content/Content.h"
#include "content/EffectLifetime.h"
#include "platform/render/Render.h"
#include "tests/support/WorldTest.h"

using namespace platform;

namespace {

struct EffectCase {
    const char* path;
    float shownAfter;  // seconds at which it is still playing
    float goneAfter;   // seconds by which it has removed itself
};

class Effect : public WorldTest, public ::testing::WithParamInterface<EffectCase> {
protected:
    void SetUp() override { RegisterEffectTemplates(); }
};

TEST_P(Effect, PlaysThenRemovesItself) {
    const EffectCase& c = GetParam();
    GameObject* effectTemplate = Resources::LoadTemplate(c.path);
    ASSERT_NE(effectTemplate, nullptr);
    Handle<GameObject> effect = Instantiate(effectTemplate, Vector3(0, 1, 0), Quat::Identity());
    ASSERT_TRUE(effect.Get());
    std::vector<ParticleEmitter*> emitters = effect->GetComponentsInChildren<ParticleEmitter>();
    ASSERT_FALSE(emitters.empty());
    Step(2);
    int live = 0;
    for (ParticleEmitter* emitter : emitters) live += emitter->System().AliveCount();
    EXPECT_GT(live, 0);
    RunFor(c.shownAfter);
    EXPECT_TRUE(effect.Get());
    RunFor(c.goneAfter - c.shownAfter);
    EXPECT_FALSE(effect.Get());
}

INSTANTIATE_TEST_SUITE_P(Effects, Effect,
                         ::testing::Values(EffectCase{"Effects/HitFX", 0.1f, 0.45f},
                                           EffectCase{"Effects/Dust", 0.3f, 1.2f},
                                           EffectCase{"Effects/WinFX", 2.f, 5.f}),
                         [](const auto& info) {
                             std::string name = info.param.path;
                             return name.substr(name.find('/') + 1);
                         });

class EffectClock : public WorldTest {
protected:
    void SetUp() override { RegisterEffectTemplates(); }
};

// Slow motion stretches an effect: at half speed a punch burst outlives its normal span.
TEST_F(EffectClock, HalfTimeScaleDoublesTheLifetime) {
    Time::SetTimeScale(0.5f);
    Handle<GameObject> effect = Instantiate(Resources::LoadTemplate("Effects/HitFX"), Vector3(0), Quat::Identity());
    RunFor(0.45f);
    EXPECT_TRUE(effect.Get());
    RunFor(0.65f);
    EXPECT_FALSE(effect.Get());
    Time::SetTimeScale(1.f);
}

// The flash of a punch grows while it fades, and is gone before the sparks are.
TEST_F(EffectClock, FlashGrowsAndFadesOut) {
    GameObject* hit = Instantiate(Resources::LoadTemplate("Effects/HitFX"), Vector3(0), Quat::Identity());
    auto* life = hit->GetComponent<EffectLifetime>();
    ASSERT_NE(life, nullptr);
    ASSERT_TRUE(life->fade.Get());
    Step(1);
    float earlyScale = life->fade->GetTransform()->LocalScale().x;
    float earlyAlpha = life->fade->GetMaterial().alpha;
    Step(3);
    EXPECT_GT(life->fade->GetTransform()->LocalScale().x, earlyScale);
    EXPECT_LT(life->fade->GetMaterial().alpha, earlyAlpha);
    RunFor(0.15f);
    EXPECT_FALSE(life->fade->GetGameObject()->ActiveSelf());
}

// The win confetti pops up and out of its spot, then flutters down past it, staying in a space
// the size of the camera's view around a brawl.
TEST_F(EffectClock, WinConfettiPopsUpThenFallsNearWhereItHangs) {
    const Vector3 at(2, 3, -1);
    Handle<GameObject> fx = Instantiate(Resources::LoadTemplate("Effects/WinFX"), at, Quat::Identity());
    ASSERT_TRUE(fx.Get());
    std::vector<ParticleEmitter*> emitters = fx->GetComponentsInChildren<ParticleEmitter>();
    ASSERT_GE(emitters.size(), 4u); // several colours
    auto meanHeightAndSpread = [&](float& height, float& spread) {
        int n = 0;
        height = 0.f;
        spread = 0.f;
        for (ParticleEmitter* e : emitters)
            for (const Particle& p : e->System().Particles()) {
                height += p.position.y;
                spread = std::max(spread, glm::length(Vector2(p.position.x - at.x, p.position.z - at.z)));
                ++n;
            }
        if (n > 0) height /= static_cast<float>(n);
        return n;
    };
    float height = 0.f, spread = 0.f;
    RunFor(0.25f);
    ASSERT_GT(meanHeightAndSpread(height, spread), 30);
    EXPECT_GT(height, at.y + 0.1f) << "the pop goes up first";
    RunFor(1.25f);
    ASSERT_GT(meanHeightAndSpread(height, spread), 30);
    EXPECT_LT(height, at.y) << "then it comes down";
    EXPECT_LT(spread, 4.5f) << "and stays round the spot it hangs over";
}

} // namespace
