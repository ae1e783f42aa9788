#pragma once
// LayerMaskExtensions: arithmetic on layer masks, the 32-bit sets of layer numbers 0-31 that
// physics queries and cameras filter by. Layer names are those of the engine's layer table.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LayerMaskExtensions {
public:
    /// True when the bit of the layer is set in the mask; false for layers outside 0-31.
    static bool Contains(uint32_t mask, int layer);
    /// A mask with the bit of every named layer; unknown names are logged and skipped.
    static uint32_t Create(const std::vector<std::string>& layerNames);
    /// A mask with the bit of every layer number; numbers outside 0-31 are logged and skipped.
    static uint32_t Create(const std::vector<int>& layerNumbers);
    /// Same as Create(layerNames).
    static uint32_t NamesToMask(const std::vector<std::string>& layerNames);
    /// Same as Create(layerNumbers).
    static uint32_t LayerNumbersToMask(const std::vector<int>& layerNumbers);
    /// Every layer not in the mask.
    static uint32_t Inverse(uint32_t mask);
    /// The mask with the named layers added.
    static uint32_t AddToMask(uint32_t mask, const std::vector<std::string>& layerNames);
    /// The mask with the named layers taken out.
    static uint32_t RemoveFromMask(uint32_t mask, const std::vector<std::string>& layerNames);
    /// Names of the layers in the mask, in ascending layer order; unnamed layers are left out.
    static std::vector<std::string> MaskToNames(uint32_t mask);
    /// Numbers of the layers in the mask, ascending.
    static std::vector<int> MaskToNumbers(uint32_t mask);
    /// MaskToNames joined with ", " ("" for an empty mask).
    static std::string MaskToString(uint32_t mask);
    /// MaskToNames joined with a delimiter.
    static std::string MaskToString(uint32_t mask, std::string_view delimiter);
};
