#pragma once
// The 32 named layers objects can be on; physics and cameras filter by layer masks.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

/// A layer mask with every layer set.
inline constexpr uint32_t ALL_LAYERS = 0xffffffffu;

class Layers {
public:
    static constexpr int COUNT = 32;
    /// The layer number of a name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// The name of a layer, or "" when unnamed or out of range.
    static std::string LayerToName(int layer);
    /// Names a layer (0-31); out of range is logged and ignored.
    static void SetLayerName(int layer, std::string name);
    /// A mask with the bits of the named layers (unknown names are skipped).
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

} // namespace platform
