#pragma once
// StateManager: a generic state machine component. States are registered under the values of
// an enumeration; ChangeState exits the current state and enters the new one with the owner
// object, and the owner's per-frame code calls UpdateExecute to run the current state.
//
//   enum class Screen { Intro, Menu };
//   const char* EnumName(Screen s);           // optional: names the keys in the log
//   auto* states = go->AddComponent<StateManager<Screen>>();
//   states->Configure(go);
//   states->AddState(Screen::Intro, std::make_unique<IntroState>());
//   states->ChangeState(Screen::Intro);

#include "core/State.h"
#include "platform/engine/Engine.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace detail {
/// Logs the warning of a successful state change.
void LogStateChanged(std::string_view keyName);
/// Logs the error of a change to a key that has no state.
void LogStateMissing(std::string_view keyName);
/// Logs the error of a second state under one key, or of a null state.
void LogStateRejected(std::string_view keyName, bool duplicate);
} // namespace detail

/// A type that can key the states of a StateManager: any enumeration.
template <class T>
concept StateKey = std::is_enum_v<T>;

/// The name of a state key for the log: the result of an EnumName(key) overload found next to
/// the enumeration, or else the key's number.
template <StateKey Key>
std::string StateKeyName(Key key) {
    if constexpr (requires { EnumName(key); })
        return std::string(EnumName(key));
    else
        return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<Key>>(key)));
}

template <StateKey Key>
class StateManager : public platform::Component {
    PLATFORM_COMPONENT(StateManager)

    StateManager() = default;
    /// A copy keeps the (remapped) owner but starts with no states: states are not shareable.
    StateManager(const StateManager& other) : platform::Component(other), owner(other.owner) {}

    /// Key of the current state (the enumeration's zero value before the first change).
    Key CurrentStateKey() const { return _stateKey; }
    /// The running state, or null before the first change.
    State* CurrentState() const { return currentState; }
    /// The state that ran before the current one, or null.
    State* LastState() const { return lastState; }
    /// The object passed to every Enter, or null once it has been destroyed.
    platform::Object* Owner() const { return owner.Get(); }
    /// True when a state is registered under the key.
    bool HasState(Key key) const { return states.contains(key); }

    /// Sets the object passed to every Enter.
    void Configure(platform::Object* go) { owner = go; }

    /// Registers a state under a key; a key that already has a state, or a null state, is
    /// refused with an error and false.
    bool AddState(Key key, std::unique_ptr<State> state) {
        if (!state || states.contains(key)) {
            detail::LogStateRejected(StateKeyName(key), state != nullptr);
            return false;
        }
        states.emplace(key, std::move(state));
        return true;
    }

    /// Exits the current state and enters the one under the key (the current one is exited and
    /// entered again). An unregistered key is an error: nothing changes and false is returned.
    bool ChangeState(Key key) {
        auto it = states.find(key);
        if (it == states.end()) {
            detail::LogStateMissing(StateKeyName(key));
            return false;
        }
        // leave the running state first, so that Exit sees the old key
        if (currentState) {
            lastState = currentState;
            currentState->Exit();
        }
        _stateKey = key;
        currentState = it->second.get();
        currentState->Enter(owner.Get());
        detail::LogStateChanged(StateKeyName(key));
        return true;
    }

    /// Runs one step of the current state, if there is one.
    void UpdateExecute() {
        if (currentState) currentState->Execute();
    }

private:
    Key _stateKey{};
    std::map<Key, std::unique_ptr<State>> states;
    State* currentState = nullptr;
    State* lastState = nullptr;
    platform::Handle<platform::Object> owner;
};
