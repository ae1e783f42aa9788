#pragma once

#include <string>
#include <vector>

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

/// Registers the one-shot effects: "Effects/HitFX", "Effects/Dust" and "Effects/WinFX".
void RegisterEffectTemplates();

/// The outfit ids of the outfit catalogue's definition (empty, and logged, when it is missing).
std::vector<std::string> FighterOutfitIds();
/// Registers a fighter template "Outfits/<id>" for every outfit of the catalogue.
void RegisterFighterTemplates();

/// Registers the "Gameplay" scene: the match, its camera rig and its controls.
void RegisterGameplayScene();

/// Registers a scene for every screen.
void RegisterScenes();
/// Loads the start-up scene, then the named screen over it (the home screen when empty);
/// false (and logged) for an unknown name.
bool StartScenes(platform::World& world, const std::string& first);

/// Registers the "Sandbox" scene: fighters on a floor, where the feel of hits is tuned.
void RegisterSandboxScene();
