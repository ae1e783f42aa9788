#pragma once
// Builders of the game's templates and scenes. Each builder reads its numbers and colours from
// assets/ where they are data, and assembles objects and components in code.

/// Registers every template builder with the resources (safe to call more than once).
void RegisterTemplates();

/// Registers the "LoadingPanel" overlay template.
void RegisterLoadingPanelTemplate();
