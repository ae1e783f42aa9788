/*
 * Drives particle systems with fixed time steps and checks how many particles live, for how long,
 * and where they go. FixedBurst supplies settings with an exact lifetime and Step advances the
 * clock, so most tests come down to stopping just before or just after a moment that can be worked
 * out by hand. A system does nothing until Play or Emit is called, and time passes for it only
 * through Simulate.
 */
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

// Equal minimum and maximum lifetimes make the whole burst die together, which lets tests name the
// moment. A count of 0 leaves no burst, for tests of steady emission. The cap of 100 has to be
// raised by a test that needs more.
ParticleSettings FixedBurst(int count, float lifetime) {
    ParticleSettings s;
    s.maxParticles = 100;
    s.burstCount = count;
    s.lifetimeMin = s.lifetimeMax = lifetime;
    return s;
}

void Step(ParticleSystem& system, float seconds, float dt = 0.02f) {
    // Rounds to the nearest whole step, as a float quotient can land just under the intended
    // number: 0.4 / 0.02 must give 20 steps, and truncation could give 19.
    const int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) system.Simulate(dt);
}

TEST(ParticleSystem, BurstFinishesOnceItsLifetimeHasPassed) {
    ParticleSystem system(FixedBurst(10, 0.5f));
    EXPECT_FALSE(system.IsFinished()); // never played
    system.Play();
    EXPECT_EQ(system.AliveCount(), 10);
    Step(system, 0.4f);
    EXPECT_EQ(system.AliveCount(), 10);
    EXPECT_FALSE(system.IsFinished());
    // Brings the total to 0.52 s, one step past the 0.5 s lifetime, so rounding in the summed age
    // cannot decide the result.
    Step(system, 0.12f);
    EXPECT_EQ(system.AliveCount(), 0);
    EXPECT_TRUE(system.IsFinished());
}

TEST(ParticleSystem, RandomLifetimesStayInRange) {
    ParticleSettings s = FixedBurst(50, 0.f);
    s.lifetimeMin = 0.2f;
    s.lifetimeMax = 0.6f;
    ParticleSystem system(s);
    system.Play();
    for (const Particle& p : system.Particles()) {
        EXPECT_GE(p.lifetime, 0.2f);
        EXPECT_LE(p.lifetime, 0.6f);
    }
    // 0.18 s is still below the shortest lifetime, so none may be gone. The next call reaches 0.62
    // s, beyond the longest.
    Step(system, 0.18f);
    EXPECT_EQ(system.AliveCount(), 50);
    Step(system, 0.44f);
    EXPECT_TRUE(system.IsFinished());
}

TEST(ParticleSystem, SteadyEmissionRunsUntilStoppedThenPlaysOut) {
    ParticleSettings s = FixedBurst(0, 0.3f);
    s.emissionRate = 100.f;
    // Far above the 30 or so that live at once (100 per second times 0.3 s), so the cap never
    // limits the emission.
    s.maxParticles = 1000;
    ParticleSystem system(s);
    system.Play();
    Step(system, 0.25f, 0.01f);
    // 100 per second for 0.25 s, none dead yet
    EXPECT_NEAR(system.AliveCount(), 25, 1);
    Step(system, 2.f);
    EXPECT_FALSE(system.IsFinished());
    EXPECT_TRUE(system.IsEmitting());
    system.Stop();
    // Stop ends emission only; particles already out live on for up to 0.3 s, which this just
    // exceeds.
    Step(system, 0.32f);
    EXPECT_TRUE(system.IsFinished());
}

TEST(ParticleSystem, DurationEndsSteadyEmissionByItself) {
    ParticleSettings s = FixedBurst(0, 0.2f);
    s.emissionRate = 50.f;
    s.duration = 0.5f;
    ParticleSystem system(s);
    system.Play();
    int emittedEstimate = 0;
    // Emission for 0.5 s plus a last lifetime of 0.2 s ends near 0.7 s. The limit of 100 steps, or
    // 1 s, keeps the loop from running forever if the system never finishes.
    for (int i = 0; i < 100 && !system.IsFinished(); ++i) {
        system.Simulate(0.01f);
        // Holds the highest number alive at one time, not the number emitted. 50 per second times
        // 0.2 s gives 10, and one more is allowed for step rounding.
        emittedEstimate = std::max(emittedEstimate, system.AliveCount());
    }
    EXPECT_TRUE(system.IsFinished());
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_LE(emittedEstimate, 11); // 50/s over a 0.2 s lifetime
}

TEST(ParticleSystem, MaximumCapsLiveParticles) {
    ParticleSettings s = FixedBurst(40, 1.f);
    s.maxParticles = 16;
    ParticleSystem system(s);
    system.Play();
    EXPECT_EQ(system.AliveCount(), 16);
    system.Emit(5);
    EXPECT_EQ(system.AliveCount(), 16);
    s.maxParticles = 4;
    // A lower maximum takes effect on living particles at once, without waiting for a step.
    system.SetSettings(s);
    EXPECT_EQ(system.AliveCount(), 4);
}

TEST(ParticleSystem, SameSeedGivesTheSameEffect) {
    ParticleSettings s = FixedBurst(20, 1.f);
    s.spreadAngle = 60.f;
    s.emitRadius = 0.3f;
    // With lifetimes from 0.5 to 1 s, all 20 particles outlast the 0.3 s simulated below, so the
    // same index can be read in all three systems.
    s.lifetimeMin = 0.5f;
    s.seed = 42;
    ParticleSystem a(s), b(s);
    s.seed = 43;
    ParticleSystem c(s);
    for (ParticleSystem* p : {&a, &b, &c}) {
        p->Play();
        Step(*p, 0.3f);
    }
    ASSERT_EQ(a.AliveCount(), b.AliveCount());
    bool differs = false;
    for (int i = 0; i < a.AliveCount(); ++i) {
        EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
        EXPECT_EQ(a.Particles()[i].lifetime, b.Particles()[i].lifetime);
        differs |= a.Particles()[i].position != c.Particles()[i].position;
    }
    EXPECT_TRUE(differs);
    // re-seeding replays from the start
    a.Clear();
    b.Clear();
    a.SetSeed(7);
    b.SetSeed(7);
    a.Emit(3);
    b.Emit(3);
    EXPECT_EQ(a.Particles()[2].velocity, b.Particles()[2].velocity);
}

TEST(ParticleSystem, DirectionsStayInsideTheTurnedCone) {
    ParticleSettings s = FixedBurst(200, 1.f);
    // FixedBurst caps at 100, which would cut this burst in half.
    s.maxParticles = 200;
    s.spreadAngle = 20.f;
    s.direction = {0, 1, 0};
    ParticleSystem system(s);
    // turn the axis from +Y to +X
    system.SetRotation(glm::angleAxis(glm::radians(-90.f), Vector3(0, 0, 1)));
    system.Play();
    float widest = 0.f;
    for (const Particle& p : system.Particles()) {
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos
        // returns NaN; the clamp prevents that.
        const float angle = std::acos(glm::clamp(glm::dot(glm::normalize(p.velocity), Vector3(1, 0, 0)), -1.f, 1.f));
        widest = std::max(widest, angle);
        const float speed = glm::length(p.velocity);
        EXPECT_GE(speed, s.speedMin - 1e-4f);
        EXPECT_LE(speed, s.speedMax + 1e-4f);
    }
    EXPECT_LE(widest, glm::radians(20.f) + 1e-4f);
    EXPECT_GT(widest, glm::radians(12.f)); // the cone is filled, not a line
}

TEST(ParticleSystem, GravityPullsAndSizeAndColourChangeOverLife) {
    ParticleSettings s = FixedBurst(1, 1.f);
    s.speedMin = s.speedMax = 5.f;
    s.spreadAngle = 0.f;
    s.gravity = {0, -10, 0};
    s.startSize = 0.4f;
    s.endSize = 0.f;
    s.startColor = {1, 1, 1, 1};
    s.endColor = {1, 0, 0, 0};
    ParticleSystem system(s);
    system.SetPosition({1, 2, 3});
    system.Play();
    // After 50 steps the upward speed is 5 - 10 * 0.5 = 0. Stepping in 0.01 s puts the height off
    // by about 10 * 0.01 * 0.5 / 2 = 0.025, which is why the tolerance below is 0.03. Half the
    // life has passed, so size and colour are halfway.
    Step(system, 0.5f, 0.01f);
    ASSERT_EQ(system.AliveCount(), 1);
    const Particle& p = system.Particles()[0];
    EXPECT_NEAR(p.velocity.y, 5.f - 10.f * 0.5f, 1e-3f);
    // y = v t - g t^2 / 2 = 1.25 above the start, within the Euler step's error
    EXPECT_NEAR(p.position.y, 2.f + 1.25f, 0.03f);
    EXPECT_NEAR(p.position.x, 1.f, 1e-5f);
    EXPECT_NEAR(p.size, 0.2f, 1e-3f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
}

TEST(ParticleSystem, BadStepsAreIgnored) {
    ParticleSystem system(FixedBurst(3, 1.f));
    system.Play();
    const Vector3 before = system.Particles()[0].position;
    system.Simulate(0.f);
    system.Simulate(-1.f);
    // Every ordered comparison with NaN is false, so a guard that only rejects dt <= 0 would let
    // this through and spoil each position.
    system.Simulate(NAN);
    EXPECT_EQ(system.Particles()[0].position, before);
    EXPECT_EQ(system.Particles()[0].age, 0.f);
}

} // namespace
} // namespace platform
