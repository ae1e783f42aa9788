#pragma once
// The home screen's scene builder.

namespace platform {
class Scene;
}

/// Builds the home screen: the outfit cards, the equipped outfit's turning model, the name box,
/// the sidebar bar, the settings control and the start control.
void BuildHomeScene(platform::Scene& scene);
