#pragma once
// DamageType: where a blow came from; punches count toward the knock-down.

enum class DamageType { Punch = 0, Bullet = 1, Fire = 2, MeleeWeapon = 3, Thrower = 4 };
