/*
 * Reads the configuration on the first Data() call and caches it until Unload; a missing or
 * unparsable resource caches the defaults, so later calls do not retry.
 */
#include "core/GameConst.h"

#include "platform/engine/Resources.h"

std::unique_ptr<GameConst> GameConst::data;

namespace {
int g_loads = 0;
}

GameConst& GameConst::Data() {
    if (!data) {
        ++g_loads;
        auto text = platform::Resources::LoadText("GameConst");
        auto parsed = text ? platform::JsonUtility::FromJson<GameConst>(*text) : std::nullopt;
        data = std::make_unique<GameConst>(parsed.value_or(GameConst{}));
    }
    return *data;
}

int GameConst::LoadCount() { return g_loads; }
void GameConst::Unload() { data.reset(); }
