/*
 * Converts between layer names, layer numbers and 32-bit masks in which bit n stands for layer n.
 * Building from names runs through AddToMask and building from numbers through Create; reading
 * goes the other way, from MaskToNumbers to MaskToNames to MaskToString. Nothing is stored here,
 * but name results depend on the engine's layer table at the time of the call.
 */
#include "core/LayerMaskExtensions.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"

using platform::Layers;

bool LayerMaskExtensions::Contains(uint32_t mask, int layer) {
    // Checked before the shift, because shifting by a negative count or by 32 and more is
    // undefined.
    if (layer < 0 || layer >= Layers::COUNT) return false;
    return (mask & (1u << layer)) != 0;
}

uint32_t LayerMaskExtensions::Create(const std::vector<std::string>& layerNames) {
    return AddToMask(0u, layerNames);
}

uint32_t LayerMaskExtensions::Create(const std::vector<int>& layerNumbers) {
    uint32_t mask = 0;
    for (int layer : layerNumbers) {
        if (layer < 0 || layer >= Layers::COUNT) {
            platform::Log::Warning("LAYERS: layer " + std::to_string(layer) + " is outside 0-31; skipped");
            continue;
        }
        mask |= 1u << layer;
    }
    return mask;
}

uint32_t LayerMaskExtensions::NamesToMask(const std::vector<std::string>& layerNames) {
    return Create(layerNames);
}

uint32_t LayerMaskExtensions::LayerNumbersToMask(const std::vector<int>& layerNumbers) {
    return Create(layerNumbers);
}

uint32_t LayerMaskExtensions::Inverse(uint32_t mask) {
    // Flips all 32 bits, those of unnamed layers included: 0x5 becomes 0xFFFFFFFA.
    return ~mask;
}

uint32_t LayerMaskExtensions::AddToMask(uint32_t mask, const std::vector<std::string>& layerNames) {
    for (const auto& name : layerNames) {
        int layer = Layers::NameToLayer(name);
        if (layer < 0) {
            platform::Log::Warning("LAYERS: no layer is named '" + name + "'; skipped");
            continue;
        }
        mask |= 1u << layer;
    }
    return mask;
}

uint32_t LayerMaskExtensions::RemoveFromMask(uint32_t mask, const std::vector<std::string>& layerNames) {
    // Clears just the named bits: taking layer 2 out of 0x5 leaves 0x1. An unknown name adds no
    // bit and so removes nothing.
    return mask & ~Create(layerNames);
}

std::vector<std::string> LayerMaskExtensions::MaskToNames(uint32_t mask) {
    std::vector<std::string> names;
    for (int layer : MaskToNumbers(mask))
        if (std::string name = Layers::LayerToName(layer); !name.empty()) names.push_back(std::move(name));
    return names;
}

std::vector<int> LayerMaskExtensions::MaskToNumbers(uint32_t mask) {
    std::vector<int> numbers;
    for (int layer = 0; layer < Layers::COUNT; ++layer)
        if (Contains(mask, layer)) numbers.push_back(layer);
    return numbers;
}

std::string LayerMaskExtensions::MaskToString(uint32_t mask) {
    return MaskToString(mask, ", ");
}

std::string LayerMaskExtensions::MaskToString(uint32_t mask, std::string_view delimiter) {
    std::string text;
    for (const auto& name : MaskToNames(mask)) {
        // The delimiter goes in front of every name but the first, so none trails; MaskToNames
        // never yields an empty name that could upset this test.
        if (!text.empty()) text += delimiter;
        text += name;
    }
    return text;
}
