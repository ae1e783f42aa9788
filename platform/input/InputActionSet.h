#pragma once
// InputActionSet: a named group of actions that a player's controls own together (the game's
// set holds "Move" and "Attack"). Actions keep their address for the set's lifetime, so game
// code may hold an InputAction* found once.

#include "platform/input/InputAction.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class InputActionSet {
public:
    /// The on-screen joystick's control path in the game's set.
    static constexpr const char* ON_SCREEN_JOYSTICK = "<OnScreen>/joystick";
    /// The on-screen attack button's control path in the game's set.
    static constexpr const char* ON_SCREEN_ATTACK = "<OnScreen>/attack";

    /// An empty set.
    explicit InputActionSet(std::string name);
    /// Sets are not copied: game code holds pointers to their actions.
    InputActionSet(const InputActionSet&) = delete;
    InputActionSet& operator=(const InputActionSet&) = delete;

    /// The game's set: "Move" (2D: WASD and the arrow keys with normalised diagonals, the
    /// gamepad's left stick with a radial dead zone, the on-screen joystick) and "Attack"
    /// (button: Space, J, the gamepad's south button, the on-screen attack button). Disabled.
    static std::shared_ptr<InputActionSet> CreateGameDefaults();

    /// The set's name ("Player" for the game's set).
    const std::string& Name() const { return name_; }

    /// Adds an action; a name already in the set logs a warning and returns the existing action.
    InputAction& AddAction(std::string_view name, InputActionType type);
    /// The action with this name (names compare exactly), or null when the set has none.
    InputAction* Find(std::string_view name) const;
    /// Every action in the order added.
    std::vector<InputAction*> Actions() const;

    /// Enables every action.
    void Enable();
    /// Disables every action (actions in progress fire cancelled).
    void Disable();
    /// True when every action is enabled (false for an empty set).
    bool Enabled() const;

    /// Updates every enabled action in the order added; called once per frame by the input system.
    void Update(const InputState& state, int64_t frame);

private:
    std::string name_;
    std::vector<std::unique_ptr<InputAction>> actions_;
};

} // namespace platform
