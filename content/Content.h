#pragma once

#include <string>

namespace platform {
class World;
}
// Builders of the game's templates and scenes. Each builder reads its numbers and colours from
// assets/ where they are data, and assembles objects and components in code.

/// Registers every template builder with the resources (safe to call more than once).
void RegisterTemplates();

/// Registers the level template "Arenas/<id>" of every arena and of the tutorial level.
void RegisterArenaTemplates();

/// Registers the "LoadingPanel" overlay template.
void RegisterLoadingPanelTemplate();

/// Registers a scene for every screen.
void RegisterScenes();
/// Loads the start-up scene, then the named screen over it (the home screen when empty);
/// false (and logged) for an unknown name.
bool StartScenes(platform::World& world, const std::string& first);

/// Registers the "Sandbox" scene: fighters on a floor, where the feel of hits is tuned.
void RegisterSandboxScene();
