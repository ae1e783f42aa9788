#pragma once
// WeaponType: the kinds of weapon a fighter can hold; a bare-handed fighter boxes.

/// What a weapon does in the hand; the attack animation blends by its number.
enum class WeaponType { Boxing = 0, Melee = 1, Shooting = 2, Thrower = 3 };

/// Number of WeaponType members (the attack-type blend divides by this minus one).
inline constexpr int WEAPON_TYPE_COUNT = 4;
