/*
 * Turns device state into a value and into press, change and release notifications. Update
 * evaluates the bindings, compares the result with the actuated flag left by the previous update,
 * and sends transitions to Fire, which calls the listeners of that phase. Listeners run
 * synchronously and may disable the action, so Update rechecks its flags between notifications and
 * Fire tracks how deeply it is nested.
 */
#include "platform/input/InputAction.h"

#include "platform/engine/Log.h"

#include <vector>

namespace platform {

InputAction::InputAction(std::string name, InputActionType type) : name_(std::move(name)), type_(type) {}

InputAction& InputAction::AddBinding(std::string_view path) { return AddBinding(InputBinding::Control(path)); }

InputAction& InputAction::AddBinding(InputBinding binding) {
    bindings_.push_back(std::move(binding));
    return *this;
}

bool InputAction::IsBoundTo(std::string_view path) const {
    for (const InputBinding& binding : bindings_)
        if (binding.Reads(path)) return true;
    return false;
}

void InputAction::ClearBindings() { bindings_.clear(); }

// Disabling cleared the actuated flag, so a control still held counts as a new press on the next
// update.
void InputAction::Enable() {
    if (enabled_) return;
    enabled_ = true;
    phase_ = InputActionPhase::Waiting;
}

void InputAction::Disable() {
    if (!enabled_) return;
    bool wasActuated = actuated_;
    enabled_ = false;
    actuated_ = false;
    // Zeroed before the notification, so cancelled listeners receive (0, 0) instead of the value
    // that was held.
    value_ = Vector2(0.f);
    pressedFrame_ = releasedFrame_ = -1;
    phase_ = InputActionPhase::Disabled;
    if (!wasActuated) return;
    // listeners hear the end of a press that the disable cut short; from inside a notification,
    // once that notification has reached every listener
    if (firing_ > 0) pendingCancel_ = true;
    else Fire(InputActionPhase::Cancelled);
}

// A press found in frame 10 is true until the update of frame 11 moves lastFrame_ on. Before the
// first update both fields are -1 and would match, hence the check for 0 or more.
bool InputAction::WasPressedThisFrame() const { return enabled_ && lastFrame_ >= 0 && pressedFrame_ == lastFrame_; }

bool InputAction::WasReleasedThisFrame() const {
    return enabled_ && lastFrame_ >= 0 && releasedFrame_ == lastFrame_;
}

void InputAction::SetPressPoint(float pressPoint) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(pressPoint > 0.f && pressPoint <= 1.f)) {
        Log::Warning("INPUT: press point " + std::to_string(pressPoint) + " of action \"" + name_ +
                     "\" is outside (0, 1]; kept " + std::to_string(pressPoint_));
        return;
    }
    pressPoint_ = pressPoint;
}

bool InputAction::RemoveListener(int id) { return listeners_.erase(id) > 0; }

int InputAction::AddListener(InputActionPhase phase, Callback callback) {
    if (!callback) {
        Log::Warning("INPUT: empty listener for action \"" + name_ + "\" ignored");
        return 0;
    }
    int id = nextListenerId_++;
    listeners_.emplace(id, Listener{phase, std::move(callback)});
    return id;
}

Vector2 InputAction::Evaluate(const InputState& state) const {
    // the strongest binding decides; the earlier one wins a tie
    Vector2 best(0.f);
    float bestMagnitude = 0.f;
    for (const InputBinding& binding : bindings_) {
        Vector2 value = binding.Evaluate(state);
        float magnitude = glm::length(value);
        if (magnitude > bestMagnitude) {
            best = value;
            bestMagnitude = magnitude;
        }
    }
    // A button keeps only the strength: a trigger pulled to 0.6 gives (0.6, 0), which passes the
    // default press point of 0.5.
    if (type_ == InputActionType::Button) return {Mathf::Clamp01(bestMagnitude), 0.f};
    return best;
}

bool InputAction::IsActuation(const Vector2& value) const {
    float magnitude = glm::length(value);
    return type_ == InputActionType::Button ? magnitude >= pressPoint_ : magnitude > 0.f;
}

void InputAction::Update(const InputState& state, int64_t frame) {
    if (!enabled_) return;
    lastFrame_ = frame;
    Vector2 previous = value_;
    value_ = Evaluate(state);
    bool now = IsActuation(value_);

    if (now && !actuated_) {
        // a new press: started, then performed (unless a listener disabled the action)
        actuated_ = true;
        pressedFrame_ = frame;
        Fire(InputActionPhase::Started);
        // Both flags are needed: a started listener that disables and re-enables the action leaves
        // it enabled but no longer actuated.
        if (enabled_ && actuated_) Fire(InputActionPhase::Performed);
        if (enabled_ && actuated_) phase_ = InputActionPhase::Performed;
    } else if (now && actuated_) {
        // a 2D value that moves while held performs again
        if (type_ == InputActionType::Value2D && value_ != previous) Fire(InputActionPhase::Performed);
    } else if (!now && actuated_) {
        // Cleared before firing, so a cancelled listener that disables the action does not cause a
        // second cancelled.
        actuated_ = false;
        releasedFrame_ = frame;
        Fire(InputActionPhase::Cancelled);
        if (enabled_) phase_ = InputActionPhase::Waiting;
    }
}

void InputAction::Fire(InputActionPhase phase) {
    InputActionPhase held = phase_;
    phase_ = phase;
    ++firing_;
    InputActionContext context{this, phase, value_};
    // a snapshot of ids: listeners may add or remove listeners while being called
    std::vector<int> ids;
    for (const auto& [id, listener] : listeners_)
        if (listener.phase == phase) ids.push_back(id);
    for (int id : ids) {
        auto it = listeners_.find(id);
        // An earlier listener in this round removed this one.
        if (it == listeners_.end()) continue;
        Callback callback = it->second.callback; // the listener may remove itself
        callback(context);
    }
    --firing_;
    // The fired phase is visible only during the calls; if a listener changed the phase, for
    // instance by disabling, that change stands.
    if (phase_ == phase) phase_ = held;
    if (firing_ == 0 && pendingCancel_) {
        // Reset first, because the nested Fire ends with this same check and would otherwise
        // recurse without end.
        pendingCancel_ = false;
        Fire(InputActionPhase::Cancelled);
    }
}

} // namespace platform
