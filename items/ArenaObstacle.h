#pragma once
// ArenaObstacle: one chunky obstacle standing on an arena's floor, as listed in the arena looks
// file. Positions are on the floor plane around the arena's centre, in world units.

#include "platform/store/JsonUtility.h"

#include <string>

struct ArenaObstacle {
    /// The primitive: "box", "cylinder" or "sphere".
    std::string shape = "box";
    /// Centre across the floor (world x), in world units.
    float x = 0.f;
    /// Centre along the floor (world z), in world units.
    float z = 0.f;
    /// Size along x (a cylinder's or sphere's diameter), in world units.
    float width = 1.f;
    /// Height above the floor, in world units.
    float height = 1.f;
    /// Size along z (ignored by cylinders and spheres), in world units.
    float depth = 1.f;
    /// Turn about the up axis, in degrees.
    float rotationDegrees = 0.f;
    /// Colour ("#RRGGBB").
    std::string color = "#FFFFFF";
};
PLATFORM_JSON_RECORD(ArenaObstacle, shape, x, z, width, height, depth, rotationDegrees, color)
