#pragma once
// InputAction: a named thing the player does ("Move", "Attack") with bindings to controls.
// Once per frame the input system updates it from the device state: the value is that of its
// strongest binding (largest magnitude; the earlier binding wins a tie), and crossing into or
// out of actuation fires started, performed and cancelled notifications in that order.
//
// A Button action is pressed while its value reaches the press point (0.5 by default); a
// Value2D action is actuated while its vector is not zero and fires performed again whenever
// the vector changes. A disabled action reads zero, is not pressed and fires nothing.

#include "platform/engine/Math.h"
#include "platform/input/InputBinding.h"
#include "platform/input/InputState.h"
#include "platform/input/InputTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class InputAction;

/// What a notification tells its listener: the action, the phase and the value at that moment.
struct InputActionContext {
    /// The action that fired.
    const InputAction* action = nullptr;
    /// Started, Performed or Cancelled.
    InputActionPhase phase = InputActionPhase::Waiting;
    /// The action's value when it fired ((actuation, 0) for a button).
    Vector2 value{0.f};

    /// The value as Vector2, float (magnitude) or bool (actuated).
    template <class T>
    T ReadValue() const {
        if constexpr (std::is_same_v<T, Vector2>) return value;
        else if constexpr (std::is_same_v<T, float>) return glm::length(value);
        else if constexpr (std::is_same_v<T, bool>) return glm::length(value) > 0.f;
        else static_assert(sizeof(T) == 0, "InputActionContext::ReadValue supports Vector2, float and bool");
    }
    /// True for the started notification.
    bool Started() const { return phase == InputActionPhase::Started; }
    /// True for a performed notification.
    bool Performed() const { return phase == InputActionPhase::Performed; }
    /// True for the cancelled notification.
    bool Cancelled() const { return phase == InputActionPhase::Cancelled; }
};

class InputAction {
public:
    /// A listener of one phase.
    using Callback = std::function<void(const InputActionContext&)>;

    /// A disabled action with no bindings.
    InputAction(std::string name, InputActionType type);
    /// Actions are not copied: listeners and bindings belong to one action.
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    /// The name the set finds the action by ("Move").
    const std::string& Name() const { return name_; }
    /// Button or Value2D.
    InputActionType Type() const { return type_; }

    /// Adds a binding to one control path; returns the action for chaining.
    InputAction& AddBinding(std::string_view path);
    /// Adds a binding (a composite, or a path with a dead zone); returns the action for chaining.
    InputAction& AddBinding(InputBinding binding);
    /// The bindings in the order they were added.
    const std::vector<InputBinding>& Bindings() const { return bindings_; }
    /// True when some binding reads the control path ("<OnScreen>/joystick").
    bool IsBoundTo(std::string_view path) const;
    /// Removes every binding; the action reads zero from the next update.
    void ClearBindings();

    /// True while the action is enabled.
    bool Enabled() const { return enabled_; }
    /// Enables the action; a control already held starts it on the next update.
    void Enable();
    /// Disables the action: an action in progress fires cancelled once, then it reads zero
    /// and fires nothing until enabled again.
    void Disable();
    /// Disabled, Waiting, or Performed while actuated.
    InputActionPhase Phase() const { return phase_; }

    /// The value as Vector2, float (magnitude) or bool (pressed); zero while disabled.
    template <class T>
    T ReadValue() const {
        if constexpr (std::is_same_v<T, Vector2>) return value_;
        else if constexpr (std::is_same_v<T, float>) return glm::length(value_);
        else if constexpr (std::is_same_v<T, bool>) return IsPressed();
        else static_assert(sizeof(T) == 0, "InputAction::ReadValue supports Vector2, float and bool");
    }
    /// The value as a 2D vector ((actuation, 0) for a button); zero while disabled.
    Vector2 ReadVector2() const { return value_; }
    /// True while the action is actuated (a button at or past its press point).
    bool IsPressed() const { return actuated_; }
    /// True only in the frame whose update found the action newly actuated.
    bool WasPressedThisFrame() const;
    /// True only in the frame whose update found the action let go.
    bool WasReleasedThisFrame() const;

    /// The value at which a Button action counts as pressed (0.5 by default).
    float PressPoint() const { return pressPoint_; }
    /// Sets the press point; values outside (0, 1] are refused with a warning.
    void SetPressPoint(float pressPoint);

    /// Listens for the action becoming actuated; returns an id for RemoveListener.
    int AddStarted(Callback callback) { return AddListener(InputActionPhase::Started, std::move(callback)); }
    /// Listens for the action's value taking effect (after started, and on each 2D change).
    int AddPerformed(Callback callback) { return AddListener(InputActionPhase::Performed, std::move(callback)); }
    /// Listens for the action being let go (or disabled while actuated).
    int AddCancelled(Callback callback) { return AddListener(InputActionPhase::Cancelled, std::move(callback)); }
    /// Removes a listener; false for an unknown id. Safe inside a notification.
    bool RemoveListener(int id);
    /// How many listeners are subscribed.
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

    /// Reads the bindings and fires notifications; called once per frame by the input system
    /// with its frame number (does nothing while disabled).
    void Update(const InputState& state, int64_t frame);

private:
    struct Listener {
        InputActionPhase phase;
        Callback callback;
    };
    int AddListener(InputActionPhase phase, Callback callback);
    Vector2 Evaluate(const InputState& state) const;
    bool IsActuation(const Vector2& value) const;
    void Fire(InputActionPhase phase);

    std::string name_;
    InputActionType type_;
    std::vector<InputBinding> bindings_;
    bool enabled_ = false;
    InputActionPhase phase_ = InputActionPhase::Disabled;
    Vector2 value_{0.f};
    bool actuated_ = false;
    float pressPoint_ = 0.5f;
    int64_t lastFrame_ = -1;
    int64_t pressedFrame_ = -1;
    int64_t releasedFrame_ = -1;
    std::map<int, Listener> listeners_; // by id, so listeners run in subscription order
    int nextListenerId_ = 1;
    int firing_ = 0;             // notifications under way (listeners may re-enter)
    bool pendingCancel_ = false; // a disable inside a notification owes a cancelled
};

} // namespace platform
