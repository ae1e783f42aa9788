/*
 * Produces a repeatable pseudo-random sequence and shapes it into floats, integers, points and
 * rotations. Seeding fills four 32-bit words, NextU32 advances them, and the other draws are built
 * on its output. The static functions share one stream created on first use, so an extra draw
 * anywhere shifts what later callers get.
 */
#include "platform/engine/Random.h"

namespace platform {
namespace {

// Advances x through the reference, which is why two calls in a row on one seed yield different
// words.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// k must stay within 1..31: with 0 the right shift would be by 32, which is undefined for a 32-bit
// value.
inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

} // namespace

void RandomStream::Seed(uint64_t seed) {
    // SplitMix64 spreads any seed (even 0) over the whole state, as the xoshiro authors advise.
    uint64_t a = SplitMix(seed), b = SplitMix(seed);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
}

uint32_t RandomStream::NextU32() {
    // xoshiro128** (Blackman and Vigna, 2018).
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    // Saved before s_[1] changes below; the mixing steps depend on their order.
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float RandomStream::Value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(NextU32() >> 8) / 16777215.f;
}

float RandomStream::Range(float min, float max) { return min + (max - min) * Value(); }

int RandomStream::Range(int min, int max) {
    // Returns without drawing, so an empty range leaves the sequence where it was.
    if (max <= min) return min;
    // Widened before subtracting, since max - min can overflow an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Lemire's multiply-shift keeps the draw uniform enough for spans far below 2^32.
    uint64_t pick = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    // Range(3, 7) has span 4: a raw draw of 0xC0000000 picks 3 and returns 6.
    return static_cast<int>(min + static_cast<int64_t>(pick));
}

RandomStream& Random::Stream() {
    static RandomStream stream;
    return stream;
}

void Random::InitState(uint64_t seed) { Stream().Seed(seed); }
float Random::Value() { return Stream().Value(); }
float Random::Range(float min, float max) { return Stream().Range(min, max); }
int Random::Range(int min, int max) { return Stream().Range(min, max); }

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
        // Points in the square's corners are thrown away, about 21% of tries, so the number of
        // draws per call varies.
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        float len = glm::length(p);
        // Points near the centre are redrawn because dividing by a tiny length would magnify
        // rounding error or divide by zero.
        if (len > 1e-3f) return p / len;
    }
}

Quaternion Random::Rotation() {
    // Shoemake's uniform random rotation.
    float u1 = Value(), u2 = Range(0.f, 2.f * Mathf::PI), u3 = Range(0.f, 2.f * Mathf::PI);
    // a² + b² is 1, so the quaternion already has unit length apart from rounding.
    float a = std::sqrt(1.f - u1), b = std::sqrt(u1);
    return glm::normalize(Quaternion(a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3)));
}

} // namespace platform
