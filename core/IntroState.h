#pragma once
// IntroState: the intro state of the game; it has no work of its own yet.

#include "core/GameStateBase.h"

class IntroState : public GameStateBase {
public:
    /// Does nothing.
    void Enter(platform::Object* /*data*/) override {}
    /// Does nothing.
    void Exit() override {}
    /// Does nothing.
    void Execute() override {}
};
