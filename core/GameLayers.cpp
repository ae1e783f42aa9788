/*
 * Copies the layer table from its resource into the engine, so name lookups work only after
 * Register has run.
 */
#include "core/GameLayers.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/store/JsonUtility.h"

PLATFORM_JSON_RECORD(LayerName, layer, name)
PLATFORM_JSON_RECORD(LayerTable, layers)

int GameLayers::Register() {
    auto text = platform::Resources::LoadText("Layers");
    auto table = text ? platform::JsonUtility::FromJson<LayerTable>(*text) : std::nullopt;
    if (!table) {
        platform::Log::Warning("GameLayers: resource Layers is missing or unreadable; only built-in layers are named");
        return 0;
    }
    int named = 0;
    for (auto& entry : table->layers) {
        // Skips numbers the engine's table cannot hold and blank names without logging; they are
        // left out of the returned count.
        if (entry.layer < 0 || entry.layer >= platform::Layers::COUNT || entry.name.empty()) continue;
        platform::Layers::SetLayerName(entry.layer, entry.name);
        ++named;
    }
    return named;
}
