#pragma once
// State: one state of a StateManager. The manager calls Enter when the state becomes current
// (with the manager's owner object), Execute from the owner's per-frame code and Exit when
// another state takes over.

namespace platform {
class Object;
}

class State {
public:
    virtual ~State() = default;

    /// The state becomes current; data is the manager's owner (may be null).
    virtual void Enter(platform::Object* data) = 0;
    /// The state stops being current.
    virtual void Exit() = 0;
    /// One step of the running state, called through StateManager::UpdateExecute.
    virtual void Execute() = 0;
};
