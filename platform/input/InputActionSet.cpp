/*
 * Owns a group of actions and forwards enabling, disabling and the per-frame update to them in the
 * order they were added. The set holds its actions through unique_ptr, so pointers handed out by
 * Find and Actions survive growth of the vector. The default set is built with its actions
 * disabled, and updates have no effect on them until Enable is called.
 */
#include "platform/input/InputActionSet.h"

#include "platform/engine/Log.h"

namespace platform {

InputActionSet::InputActionSet(std::string name) : name_(std::move(name)) {}

std::shared_ptr<InputActionSet> InputActionSet::CreateGameDefaults() {
    auto set = std::make_shared<InputActionSet>("Player");

    InputAction& move = set->AddAction("Move", InputActionType::Value2D);
    // The parts are given in the order up, down, left, right. Being added first, the keys win a
    // tie against a fully pushed stick, as both have length 1.
    move.AddBinding(InputBinding::Composite2D({"<Keyboard>/w", "<Keyboard>/upArrow"},
                                              {"<Keyboard>/s", "<Keyboard>/downArrow"},
                                              {"<Keyboard>/a", "<Keyboard>/leftArrow"},
                                              {"<Keyboard>/d", "<Keyboard>/rightArrow"}));
    // A Value2D action is actuated by any non-zero vector, so without the dead zone a stick
    // resting at 0.1 would hold Move down; below 0.125 it now reads zero.
    move.AddBinding(InputBinding::Control("<Gamepad>/leftStick").WithDeadZone(RadialDeadZone{}));
    move.AddBinding(ON_SCREEN_JOYSTICK);

    InputAction& attack = set->AddAction("Attack", InputActionType::Button);
    attack.AddBinding("<Keyboard>/space");
    attack.AddBinding("<Keyboard>/j");
    attack.AddBinding("<Gamepad>/buttonSouth");
    attack.AddBinding(ON_SCREEN_ATTACK);
    return set;
}

InputAction& InputActionSet::AddAction(std::string_view name, InputActionType type) {
    // The existing action keeps its own type, even when the caller asked for a different one.
    if (InputAction* existing = Find(name)) {
        Log::Warning("INPUT: action set \"" + name_ + "\" already has an action \"" + std::string(name) +
                     "\"; the existing one is returned");
        return *existing;
    }
    actions_.push_back(std::make_unique<InputAction>(std::string(name), type));
    return *actions_.back();
}

InputAction* InputActionSet::Find(std::string_view name) const {
    for (const auto& action : actions_)
        if (action->Name() == name) return action.get();
    return nullptr;
}

std::vector<InputAction*> InputActionSet::Actions() const {
    std::vector<InputAction*> out;
    out.reserve(actions_.size());
    for (const auto& action : actions_) out.push_back(action.get());
    return out;
}

void InputActionSet::Enable() {
    for (const auto& action : actions_) action->Enable();
}

void InputActionSet::Disable() {
    for (const auto& action : actions_) action->Disable();
}

bool InputActionSet::Enabled() const {
    if (actions_.empty()) return false;
    for (const auto& action : actions_)
        if (!action->Enabled()) return false;
    return true;
}

void InputActionSet::Update(const InputState& state, int64_t frame) {
    // by index: a listener may add an action, which then first updates next frame
    size_t count = actions_.size();
    // Listeners run inside this loop, so one that disables a later action stops that action from
    // updating in this same frame.
    for (size_t i = 0; i < count; ++i) actions_[i]->Update(state, frame);
}

} // namespace platform
