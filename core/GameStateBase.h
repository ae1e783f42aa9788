#pragma once
// GameStateBase: the base of the game's own states; entering does nothing unless a state says so.

#include "core/State.h"

class GameStateBase : public State {
public:
    /// Does nothing.
    void Enter(platform::Object* /*data*/) override {}
};
