#pragma once
// Effects: the recipes of the game's sound effects. Every recipe is a handful of shaped
// oscillators and filtered noise bursts with a fixed seed, so a variant always renders to the
// same samples.

#include "tools/sfxgen/Signal.h"

namespace sfxgen {

class Effects {
public:
    /// Variants of each family (numbered from 1).
    static constexpr int PUNCH_VARIANTS = 9;
    static constexpr int HURT_VARIANTS = 5;

    /// A punch: a low thump whose pitch drops, a click on top and a short slap of noise.
    /// Variants 1–2 ordinary, 3 the knock-down blow, 4–5 light, 6–7 medium, 8–9 heavy; out of range: silence.
    static Signal Punch(int variant);
    /// A hurt voice: a cartoon grunt (1, 2, 4) or squeak (3, 5), a buzzing source through vowel formants.
    static Signal Hurt(int variant);
    /// A dull thud: 6 a bullet landing, 7 a thrown weapon landing; other numbers: silence.
    static Signal Impact(int variant);
    /// A pistol shot: a crisp pop; 1 the pistol, 2 a heavier gun.
    static Signal PistolShot(int variant);
    /// A bright rising two-note chime for picking something up.
    static Signal CollectChime();
};

} // namespace sfxgen
