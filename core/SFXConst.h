#pragma once
// SFXConst: the table of sound-effect names played through the SoundManager. Entries with
// numbered variants draw one at random (the engine's integer range, upper end excluded) on
// every read, which is how punches and hurt voices vary from blow to blow.

#include <string>

class SFXConst {
public:
    /// An ordinary punch: "punch-1" or "punch-2".
    static std::string PUNCH();
    /// A punch that knocks the fighter down: "punch-3".
    static std::string PUNCH_HEAVY();
    /// A fighter losing its balance: "hurt-1" to "hurt-5".
    static std::string HURT();
    /// A bullet hit: "impact-6".
    static std::string BULLET_HIT();
    /// A thrown weapon hit: "impact-7".
    static std::string THROW_HIT();
    /// A ranged weapon firing: "pistol-shot-1".
    static std::string SHOOT_PISTOL();
    /// A heavy gun firing: "pistol-shot-2".
    static std::string SHOOT_HEAVY();
    /// A melee weapon's light impact: "punch-4" or "punch-5".
    static std::string LIGHT_COLLISION();
    /// A heavy impact: "punch-8" or "punch-9".
    static std::string HEAVY_COLLISION();
    /// A key picked up in the arena: "collect-04".
    static std::string COLLECT_COIN();
};
