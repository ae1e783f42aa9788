#pragma once
// AssetManager: a reachable service reserved for asset handling; it has no behaviour yet.

#include "core/Singleton.h"

class AssetManager : public Singleton<AssetManager> {
    PLATFORM_COMPONENT(AssetManager)
};
