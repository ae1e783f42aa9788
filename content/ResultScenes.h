#pragma once
// Scene builders of the screens that follow a match: the result screen and the two reward
// screens.

namespace platform {
class Scene;
}

/// Builds the result screen: the win and lose panels, the two unlock bars of the win panel with
/// their get-more buttons, and the continue control.
void BuildResultScene(platform::Scene& scene);
/// Builds the outfit reward screen: the offered outfit turning in a burst of light, claim by
/// rewarded video, and skip.
void BuildRewardSkinScene(platform::Scene& scene);
/// Builds the arena reward screen: the arena's preview picture, claim and skip.
void BuildRewardArenaScene(platform::Scene& scene);
