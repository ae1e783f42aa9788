#pragma once
// Level: the root of an arena level template; carries the arena's size (the camera's confiner
// is scaled to it) and the spawners of the fighters.
//
// Room for more fighters: a level's data names one player spawner and one to three bot
// spawners. A run that wants more fighters (up to FIGHTER_CAPACITY) asks the level for free
// places with SpawnPoints() and adds bot spawners there with AddSpawner(), before the match
// controller spawns the fighters (see Gameplay::onLevelReady). Free places lie on the floor,
// clear of the obstacles and as far as possible from the spawners already there.

#include "match/PlayerSpawner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

#include <string>
#include <vector>

class Level : public platform::Component {
    PLATFORM_COMPONENT(Level)

    /// The most fighters every arena has room for.
    static constexpr int FIGHTER_CAPACITY = 8;

    /// A round area of the floor that fighters must not spawn in (an obstacle's footprint).
    struct KeepOut {
        float x = 0.f;           ///< centre across the floor (local x)
        float z = 0.f;           ///< centre along the floor (local z)
        float radiusUnits = 0.5f; ///< radius of the footprint
    };
    /// A place and heading for a fighter, in world space.
    struct SpawnPoint {
        platform::Vector3 position{0.f};
        float yawDegrees = 0.f; ///< turn about up; faces the arena's centre
    };

    /// Arena size in world units (x across, y deep).
    platform::Vector2 size{1.f, 1.f};
    platform::Vector2 Size() const { return size; }

    /// The arena id the level was built for ("level-tutorial"); empty for a hand-made level.
    std::string arenaId;
    /// Outline of the floor: "square", "round" or "hexagonal" (corners on the x axis).
    std::string floorShape = "square";
    /// Height of the floor's top surface above the level's origin, in world units.
    float floorHeight = 0.f;
    /// Colour of the plain background behind the arena (the camera's clear colour).
    platform::Color backgroundColor = platform::Color::Hex(0xc0e0ff);
    /// Colour of the fog that fades the distance into the background.
    platform::Color fogColor = platform::Color::Hex(0xc0e0ff);
    /// Obstacle footprints, in the level's local floor coordinates.
    std::vector<KeepOut> keepOuts;

    /// True when a local floor point (x, z) lies on the floor at least marginUnits inside its edge.
    bool OnFloor(float x, float z, float marginUnits = 0.f) const;
    /// True when a local floor point is on the floor (with the margin) and clearanceUnits away
    /// from every obstacle footprint.
    bool IsFree(float x, float z, float marginUnits, float clearanceUnits) const;
    /// World height of the floor's top surface.
    float FloorWorldHeight() const;
    /// The level's spawners, active or not, in hierarchy order.
    std::vector<PlayerSpawner*> Spawners() const;
    /// `count` free places for more fighters: on the floor, clear of obstacles, spread out and
    /// away from the existing spawners, each facing the centre. Deterministic. Fewer (logged)
    /// when the floor has no more room.
    std::vector<SpawnPoint> SpawnPoints(int count) const;
    /// Adds a spawner child at a place; returns it.
    PlayerSpawner* AddSpawner(PlayerSpawner::PlayerType type, const std::string& skin, const SpawnPoint& point);
};
