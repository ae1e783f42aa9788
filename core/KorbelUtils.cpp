#include "core/KorbelUtils.h"

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"

#include <cmath>

using namespace platform;

namespace korbel {

void Utils::SetLayerRecursively(GameObject* obj, int newLayer) {
    if (!obj) return;
    obj->SetLayer(newLayer);
    for (const auto& child : obj->Children())
        SetLayerRecursively(child.get(), newLayer);
}

int Utils::RandomSign() {
    return Random::Range(0, 2) == 0 ? -1 : 1;
}

Vector2 Utils::RandomWithinTriangle(std::span<const Vector2> triangle) {
    if (triangle.size() < 3) {
        Log::Error("UTILS: RandomWithinTriangle needs three points, got " + std::to_string(triangle.size()));
        return Vector2(0.f);
    }
    // uniform sampling by area: Osada et al., "Shape Distributions" (2002), section 4.2
    const float r1 = std::sqrt(Random::Value());
    const float r2 = Random::Value();
    return (1.f - r1) * triangle[0] + r1 * (1.f - r2) * triangle[1] + r1 * r2 * triangle[2];
}

Vector2 Utils::ToVector2XZ(const Vector3& v) {
    return {v.x, v.z};
}

void Utils::InitPlugin() {
    if (PluginReady) return;
    if (!NativePlugin::Init(PLUGIN_CLASS)) return;
    NativePlugin::SetActivity();
    PluginReady = NativePlugin::IsReady();
}

void Utils::Toast(const std::string& message) {
    InitPlugin();
    // without an activity there is nowhere to show the toast
    if (!NativePlugin::IsReady()) return;
    // 0 is the short display length of the system toast, about two seconds
    Device::ShowToast(message, 2.f);
}

} // namespace korbel
