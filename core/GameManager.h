#pragma once
// GameManager: the start-up object. When created it fixes the frame rate at 60, keeps itself
// across scene loads and records that start-up has happened.

#include "platform/engine/Engine.h"

class GameManager : public platform::Component {
    PLATFORM_COMPONENT(GameManager)

    /// False until a game manager has been created in this run.
    static bool Initialized();
    static void Init();

    void Awake() override;
};
