/*
 * Loads a catalogue's definition from its text resource, reading and parsing it again on each
 * call.
 */
#include "items/ItemDefine.h"

#include "platform/engine/Resources.h"

std::optional<ItemDefine> ItemDefine::Load(std::string_view assetName) {
    std::optional<std::string> text = platform::Resources::LoadText(assetName);
    if (!text) return std::nullopt;
    return platform::JsonUtility::FromJson<ItemDefine>(*text);
}
