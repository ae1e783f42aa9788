#pragma once
// GameConst: the configuration asset (resource "GameConst") that names the two layers the code
// needs: the layer of fighters' bodies and the layer of 3D previews inside UI screens.

#include "platform/store/JsonUtility.h"

#include <cstdint>
#include <memory>

struct GameConst {
    /// Layer of fighters' bodies; a key reacts only to colliders on it.
    int32_t characterLayer = 0;
    /// Layer given to 3D previews shown in UI screens.
    int32_t UILayer = 0;

    /// The loaded asset: loaded once per run; both layers 0 when the resource is missing.
    static GameConst& Data();
    /// How many times the resource was read (for tests).
    static int LoadCount();
    /// Forgets the loaded asset so the next Data() reads it again (tests, asset reloads).
    static void Unload();

    static std::unique_ptr<GameConst> data;
};
PLATFORM_JSON_RECORD(GameConst, characterLayer, UILayer)
