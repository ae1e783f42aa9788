#pragma once
// ArenaLook: how an arena (or the tutorial level) looks, for the builder of its level template:
// the floor's shape and size, its palette (floor, rim, background and fog), its obstacles and
// the fighters' starting places.
// All looks live in one data file, "Arenas/ArenaLooks", as {"looks": [ {...}, ... ]}; colours
// are "#RRGGBB" text.

#include "items/ArenaObstacle.h"
#include "platform/store/JsonUtility.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ArenaLook {
    /// Where a fighter starts: the player's place or a bot's, with the outfit a bot wears there
    /// the first time. Positions are on the floor plane around the arena's centre.
    struct Spawner {
        /// "player" or "enemy".
        std::string type = "enemy";
        /// Place across the floor (world x), in world units.
        float x = 0.f;
        /// Place along the floor (world z), in world units.
        float z = 0.f;
        /// Heading about the up axis, in degrees (0 looks along +z).
        float yawDegrees = 0.f;
        /// Outfit id (of the outfit catalogue) a bot wears here until that outfit has been played.
        std::string skin;

        /// True for the player's place.
        bool IsPlayer() const { return type == "player"; }
        PLATFORM_JSON_RECORD_FRIEND(Spawner, type, x, z, yawDegrees, skin)
    };

    /// Resource path of the file holding every arena's look.
    static constexpr const char* LOOKS_PATH = "Arenas/ArenaLooks";
    /// The floor shapes an arena builder knows how to make.
    static constexpr const char* FLOOR_SHAPES[] = {"square", "round", "hexagonal"};
    /// The obstacle primitives an arena builder knows how to make.
    static constexpr const char* OBSTACLE_SHAPES[] = {"box", "cylinder", "sphere"};

    /// The arena id, as listed in the arena catalogue, or the tutorial level's id.
    std::string id;
    /// Name shown on the arena reward screen.
    std::string displayName;
    /// "square", "round" or "hexagonal".
    std::string floorShape = "square";
    /// Width of the floor across: a square's side, a round floor's diameter, a hexagon's width
    /// from corner to corner; in world units.
    float sizeUnits = 12.f;
    /// Height of the rim or low wall around the floor, in world units.
    float rimHeightUnits = 0.4f;
    /// Colour of the floor ("#RRGGBB").
    std::string floorColor = "#FFFFFF";
    /// Colour of the rim or low wall ("#RRGGBB").
    std::string rimColor = "#808080";
    /// Colour of the plain background behind the arena ("#RRGGBB").
    std::string backgroundColor = "#C0E0FF";
    /// Colour of the fog that fades the distance into the background ("#RRGGBB").
    std::string fogColor = "#C0E0FF";
    /// The obstacles standing on the floor.
    std::vector<ArenaObstacle> obstacles;
    /// The fighters' starting places: one "player" and one to three "enemy".
    std::vector<Spawner> spawners;

    /// True when `name` is one of FLOOR_SHAPES.
    static bool IsKnownFloorShape(std::string_view name);
    /// True when `name` is one of OBSTACLE_SHAPES.
    static bool IsKnownObstacleShape(std::string_view name);
    /// True when a point of the floor plane (x, z) lies on this arena's floor.
    bool OnFloor(float x, float z) const;
    /// Every look in the looks file, in file order; empty (logged) when it is missing or broken.
    static std::vector<ArenaLook> LoadAll();
    /// The look of one arena; nullopt (logged) when the file has none for it.
    static std::optional<ArenaLook> Find(std::string_view arenaId);
};
PLATFORM_JSON_RECORD(ArenaLook, id, displayName, floorShape, sizeUnits, rimHeightUnits, floorColor, rimColor,
                     backgroundColor, fogColor, obstacles, spawners)
