#pragma once
// korbel::Utils: small helpers shared by the game: putting a hierarchy on a layer, a random
// sign, a random point in a triangle, the ground-plane projection of a 3D vector, and the
// system toast through the native utility plug-in (platform/device).

#include "platform/engine/Math.h"

#include <span>
#include <string>

namespace platform {
class GameObject;
}

namespace korbel {

class Utils {
public:
    /// The native class of the utility plug-in.
    static constexpr const char* PLUGIN_CLASS = "com.velqor77.utilslibrary.Utils";

    /// Flag for the rate prompt; nothing in the game reads or writes it yet.
    static inline bool RequestShowRate = false;
    /// True once InitPlugin has created the plug-in and handed it the activity.
    static inline bool PluginReady = false;

    /// The game is built for phones: always true.
    static bool MobilePlatform() { return true; }
    /// Puts an object and every descendant (depth first, in child order) on a layer; null does nothing.
    static void SetLayerRecursively(platform::GameObject* obj, int newLayer);
    /// -1 or +1 with equal chance.
    static int RandomSign();
    /// A point uniformly distributed inside the triangle of the first three points; (0, 0)
    /// (logged) when fewer than three are given.
    static platform::Vector2 RandomWithinTriangle(std::span<const platform::Vector2> triangle);
    /// The 3D vector seen from above: (v.x, v.z).
    static platform::Vector2 ToVector2XZ(const platform::Vector3& v);
    /// Creates the native plug-in and hands it the current activity, once per run.
    static void InitPlugin();
    /// Shows a short system toast; shows nothing when no activity is known.
    static void Toast(const std::string& message);
};

} // namespace korbel
