#include "platform/render/ParticleSystem.h"

#include <cmath>

namespace platform {
namespace {
constexpr int MAX_EMIT_PER_STEP = 10000; // a huge rate times a long stall must not hang a frame
} // namespace

ParticleSystem::ParticleSystem(const ParticleSettings& settings) {
    SetSettings(settings);
    SetSeed(settings.seed);
}

void ParticleSystem::SetSettings(const ParticleSettings& settings) {
    settings_ = settings;
    settings_.maxParticles = std::max(settings_.maxParticles, 0);
    if (static_cast<int>(particles_.size()) > settings_.maxParticles) particles_.resize(settings_.maxParticles);
    particles_.reserve(settings_.maxParticles);
}

void ParticleSystem::SetSeed(uint32_t seed) {
    // SplitMix64 (Steele, Lea and Flood, "Fast splittable pseudorandom number generators", 2014)
    rngState_ = 0x9e3779b97f4a7c15ull ^ seed;
}

float ParticleSystem::NextFloat() {
    uint64_t z = (rngState_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // the top 24 bits fill a float's mantissa exactly, so the result stays below 1
    return static_cast<float>(z >> 40) * (1.f / 16777216.f);
}

float ParticleSystem::Range(float lo, float hi) { return lo + (hi - lo) * NextFloat(); }

Vector3 ParticleSystem::RandomConeDirection() {
    Vector3 axis = rotation_ * settings_.direction;
    const float len = glm::length(axis);
    axis = len > 1e-6f ? axis / len : Vector3(0.f, 1.f, 0.f);
    // uniform over the spherical cap: cos(theta) uniform in [cos(spread), 1]
    const float spread = Mathf::Clamp(settings_.spreadAngle, 0.f, 180.f) * Mathf::Deg2Rad;
    const float cosTheta = 1.f - NextFloat() * (1.f - std::cos(spread));
    const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    const float phi = 2.f * Mathf::PI * NextFloat();
    // any two unit vectors perpendicular to the axis
    const Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 u = glm::normalize(glm::cross(helper, axis));
    const Vector3 v = glm::cross(axis, u);
    return axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
}

void ParticleSystem::UpdateLook(Particle& p) const {
    const float t = p.lifetime > 0.f ? Mathf::Clamp01(p.age / p.lifetime) : 1.f;
    p.size = Mathf::LerpUnclamped(settings_.startSize, settings_.endSize, t);
    const Color& a = settings_.startColor;
    const Color& b = settings_.endColor;
    p.color = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void ParticleSystem::Play() {
    played_ = true;
    emitTime_ = 0.f;
    emitDebt_ = 0.f;
    emitting_ = settings_.emissionRate > 0.f;
    Emit(settings_.burstCount);
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() {
    particles_.clear();
    emitting_ = false;
}

void ParticleSystem::Emit(int count) {
    played_ = true;
    const float lifeLo = std::max(0.f, std::min(settings_.lifetimeMin, settings_.lifetimeMax));
    const float lifeHi = std::max(0.f, std::max(settings_.lifetimeMin, settings_.lifetimeMax));
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < settings_.maxParticles; ++i) {
        Particle p;
        const Vector3 dir = RandomConeDirection();
        // a point inside the emission sphere: a random direction, radius by cube root for uniform volume
        Vector3 offset{0.f};
        if (settings_.emitRadius > 0.f) {
            const float z = Range(-1.f, 1.f), a = 2.f * Mathf::PI * NextFloat();
            const float r = std::sqrt(std::max(0.f, 1.f - z * z));
            offset = Vector3(r * std::cos(a), z, r * std::sin(a)) * settings_.emitRadius * std::cbrt(NextFloat());
        }
        p.position = position_ + offset;
        p.velocity = dir * Range(settings_.speedMin, settings_.speedMax);
        p.lifetime = Range(lifeLo, lifeHi);
        p.age = 0.f;
        UpdateLook(p);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
    // age and move what is alive (semi-implicit Euler: velocity first, then position)
    const float dragFactor = std::max(0.f, 1.f - settings_.drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + settings_.gravity * dt) * dragFactor;
        p.position += p.velocity * dt;
        UpdateLook(p);
    }
    // remove the dead without keeping order (swap with the last)
    for (size_t i = 0; i < particles_.size();) {
        if (particles_[i].age >= particles_[i].lifetime) {
            particles_[i] = particles_.back();
            particles_.pop_back();
        } else {
            ++i;
        }
    }
    // steady emission; new particles start at the emitter this step
    if (emitting_) {
        float step = dt;
        if (settings_.duration > 0.f) {
            step = std::min(dt, std::max(0.f, settings_.duration - emitTime_));
            if (emitTime_ + dt >= settings_.duration) emitting_ = false;
        }
        emitTime_ += dt;
        emitDebt_ += settings_.emissionRate * step;
        const int count = static_cast<int>(std::min(std::floor(emitDebt_), static_cast<float>(MAX_EMIT_PER_STEP)));
        emitDebt_ -= static_cast<float>(count);
        if (emitDebt_ > 1.f) emitDebt_ = 0.f; // owed more than the cap: forget the rest
        Emit(count);
    }
}

} // namespace platform
