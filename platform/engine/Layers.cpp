/*
 * Keeps one process-wide table of names in which a layer's index is both its number and its bit in
 * a mask. NameToLayer scans the table by text and GetMask builds on that scan, so renaming a slot
 * changes what later lookups return, while masks built earlier keep their bits.
 */
#include "platform/engine/Layers.h"

#include "platform/engine/Log.h"

#include <array>

namespace platform {
namespace {
std::array<std::string, Layers::COUNT>& Names() {
    static std::array<std::string, Layers::COUNT> names = [] {
        std::array<std::string, Layers::COUNT> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // unnamed slot.
    if (name.empty()) return -1;
    auto& names = Names();
    for (int i = 0; i < COUNT; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) { return layer >= 0 && layer < COUNT ? Names()[layer] : std::string(); }

void Layers::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= COUNT) {
        Log::Warning("ENGINE: layer " + std::to_string(layer) + " is outside 0-31; name '" + name + "' ignored");
        return;
    }
    Names()[layer] = std::move(name);
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // With the default names, "Water" (4) and "UI" (5) give 0x10 | 0x20 = 0x30.
    for (auto n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return mask;
}

} // namespace platform
