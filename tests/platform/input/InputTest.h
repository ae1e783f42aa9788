#pragma once
// A world with the game's action set registered and enabled; Frame() runs the input update
// and then one world frame, as the main loop does.

#include "platform/input/Input.h"
#include "tests/support/WorldTest.h"

#include <memory>
#include <string>
#include <vector>

class InputTest : public WorldTest {
protected:
    InputTest() {
        input = &world->GetSystem<platform::InputSystem>();
        actions = platform::InputActionSet::CreateGameDefaults();
        input->AddActionSet(actions);
        actions->Enable();
        move = actions->Find("Move");
        attack = actions->Find("Attack");
    }

    /// One frame: the world steps, and its input system updates the actions first.
    void Frame(int frames = 1) { Step(frames); }
    platform::InputState& State() { return input->State(); }

    platform::InputSystem* input = nullptr;
    std::shared_ptr<platform::InputActionSet> actions;
    platform::InputAction* move = nullptr;
    platform::InputAction* attack = nullptr;
};

/// Writes down every notification of an action as "name:phase".
struct PhaseLog {
    std::vector<std::string> calls;
    void Listen(platform::InputAction& action) {
        action.AddStarted([this](const platform::InputActionContext& c) { Add(c, "started"); });
        action.AddPerformed([this](const platform::InputActionContext& c) { Add(c, "performed"); });
        action.AddCancelled([this](const platform::InputActionContext& c) { Add(c, "cancelled"); });
    }
    void Add(const platform::InputActionContext& c, const char* phase) {
        calls.push_back(c.action->Name() + ":" + phase);
    }
};
