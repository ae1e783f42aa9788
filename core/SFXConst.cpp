/*
 * Builds each name as a new string, from a fixed literal or from a prefix and a drawn number, so a
 * caller that needs the same variant twice must keep the returned string.
 */
#include "core/SFXConst.h"

#include "platform/engine/Random.h"

namespace {
// "<prefix>-<n>" with n drawn from [first, last), printed in plain decimal.
std::string Variant(const char* prefix, int first, int last) {
    return std::string(prefix) + "-" + std::to_string(platform::Random::Range(first, last));
}
} // namespace

std::string SFXConst::PUNCH() {
    // The excluded upper end leaves punch-3 to PUNCH_HEAVY; a bound of 4 would mix it into
    // ordinary punches.
    return Variant("punch", 1, 3);
}
std::string SFXConst::PUNCH_HEAVY() {
    return "punch-3";
}
std::string SFXConst::HURT() {
    return Variant("hurt", 1, 6);
}
std::string SFXConst::BULLET_HIT() {
    return "impact-6";
}
std::string SFXConst::THROW_HIT() {
    return "impact-7";
}
std::string SFXConst::SHOOT_PISTOL() {
    return "pistol-shot-1";
}
std::string SFXConst::SHOOT_HEAVY() {
    return "pistol-shot-2";
}
std::string SFXConst::LIGHT_COLLISION() {
    return Variant("punch", 4, 6);
}
std::string SFXConst::HEAVY_COLLISION() {
    return Variant("punch", 8, 10);
}
std::string SFXConst::COLLECT_COIN() {
    return "collect-04";
}
