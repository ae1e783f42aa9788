#pragma once
// CPU particles for short effects (hit sparks, dust puffs, win confetti): bursts and steady
// emission from a cone, gravity, drag, size and colour over life. The same seed and the same
// steps give the same particles.

#include "platform/engine/Math.h"

#include <cstdint>
#include <vector>

namespace platform {

/// How the renderer draws each particle.
enum class ParticleRenderMode {
    Billboard, ///< a soft round dot facing the camera
    Sphere,    ///< a small lit sphere
};

/// Settings of an emitter, all in world units and seconds.
struct ParticleSettings {
    /// Particles alive at once; further emission is dropped.
    int maxParticles = 64;
    /// Particles emitted at once by Play().
    int burstCount = 16;
    /// Particles per second while playing (0 = bursts only).
    float emissionRate = 0.f;
    /// Seconds of steady emission after Play() (0 = until Stop()).
    float duration = 0.f;
    /// Each particle lives a random time in [lifetimeMin, lifetimeMax].
    float lifetimeMin = 0.4f;
    /// Upper end of the random lifetime (seconds).
    float lifetimeMax = 0.6f;
    /// Start speed, random in [speedMin, speedMax].
    float speedMin = 2.f;
    /// Upper end of the random start speed (units/s).
    float speedMax = 4.f;
    /// Local emission axis; the emitter's rotation turns it into the world.
    Vector3 direction{0.f, 1.f, 0.f};
    /// Half-angle of the emission cone in degrees (0 = along the axis, 180 = every direction).
    float spreadAngle = 30.f;
    /// Particles start at random points within this radius of the emitter.
    float emitRadius = 0.f;
    /// Acceleration in units/s^2.
    Vector3 gravity{0.f, -9.81f, 0.f};
    /// Fraction of speed lost per second (0 = none).
    float drag = 0.f;
    /// Diameter at birth and at death (units), linear in between.
    float startSize = 0.2f;
    /// Diameter at death (units).
    float endSize = 0.05f;
    /// Colour at birth and at death, linear in between (alpha fades dots out).
    Color startColor{1.f, 0.95f, 0.6f, 1.f};
    /// Colour at death.
    Color endColor{1.f, 0.6f, 0.2f, 0.f};
    /// Dots or spheres.
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    /// Seed of the emitter's own random stream.
    uint32_t seed = 1;
};

/// One live particle.
struct Particle {
    /// World position (units).
    Vector3 position;
    /// World velocity (units/s).
    Vector3 velocity;
    /// Seconds since birth.
    float age = 0.f;
    /// Seconds it lives in all.
    float lifetime = 1.f;
    /// Current diameter and colour (updated by Simulate).
    float size = 0.f;
    Color color;
};

class ParticleSystem {
public:
    /// An idle emitter with the settings; nothing is emitted before Play() or Emit().
    explicit ParticleSystem(const ParticleSettings& settings = {});

    /// The emitter's settings.
    const ParticleSettings& Settings() const { return settings_; }
    /// Replaces the settings; live particles keep going, a lower maximum drops the newest ones.
    void SetSettings(const ParticleSettings& settings);

    /// Where new particles start.
    Vector3 Position() const { return position_; }
    void SetPosition(const Vector3& position) { position_ = position; }
    /// Turns the emission axis.
    Quaternion Rotation() const { return rotation_; }
    void SetRotation(const Quaternion& rotation) { rotation_ = rotation; }

    /// Restarts the random stream; the same seed replays the same effect.
    void SetSeed(uint32_t seed);
    /// Emits the burst and starts steady emission (when the rate is above 0).
    void Play();
    /// Stops emitting; live particles play out.
    void Stop();
    /// Removes every particle and stops emitting.
    void Clear();
    /// Emits count particles now (up to the maximum).
    void Emit(int count);
    /// Advances every particle by dt seconds, emits what steady emission owes, removes the dead.
    void Simulate(float dt);

    /// True while steady emission is running.
    bool IsEmitting() const { return emitting_; }
    /// True once the system has played and every particle is dead with nothing left to emit.
    bool IsFinished() const { return played_ && !emitting_ && particles_.empty(); }
    /// Number of live particles.
    int AliveCount() const { return static_cast<int>(particles_.size()); }
    /// The live particles.
    const std::vector<Particle>& Particles() const { return particles_; }

private:
    float NextFloat();                  // uniform in [0, 1)
    float Range(float lo, float hi);    // uniform in [lo, hi]
    Vector3 RandomConeDirection();
    void UpdateLook(Particle& p) const;

    ParticleSettings settings_;
    Vector3 position_{0.f, 0.f, 0.f};
    Quaternion rotation_{1.f, 0.f, 0.f, 0.f};
    std::vector<Particle> particles_;
    uint64_t rngState_ = 0;
    float emitDebt_ = 0.f;     // fractional particles owed by steady emission
    float emitTime_ = 0.f;     // seconds since Play()
    bool emitting_ = false;
    bool played_ = false;
};

} // namespace platform
