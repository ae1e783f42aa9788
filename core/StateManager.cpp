/*
 * Formats the state machine's log lines outside the template, which passes in just the key's name
 * as text.
 */
#include "core/StateManager.h"

namespace detail {

void LogStateChanged(std::string_view keyName) {
    platform::Log::Warning("Change state to: " + std::string(keyName));
}

void LogStateMissing(std::string_view keyName) {
    platform::Log::Error("State " + std::string(keyName) + " selectionMode exist in state stack");
}

// A null state offered under a taken key arrives with duplicate false, so it is reported as no
// state.
void LogStateRejected(std::string_view keyName, bool duplicate) {
    if (duplicate)
        platform::Log::Error("STATE: a state is already registered under " + std::string(keyName));
    else
        platform::Log::Error("STATE: AddState under " + std::string(keyName) + " was given no state");
}

} // namespace detail
