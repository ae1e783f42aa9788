#pragma once
// UiEvent: a list of callbacks a widget calls when something happens (a click, a new value).

#include <functional>
#include <utility>
#include <vector>

namespace platform {

/// Callbacks run in the order they were added. Listeners are not copied with the widget
/// (a copy made by Instantiate starts with none), so a callback never points into a template.
template <class... Args> class UiEvent {
public:
    /// One callback.
    using Listener = std::function<void(Args...)>;

    /// An event with no listeners.
    UiEvent() = default;
    /// A copy starts with no listeners.
    UiEvent(const UiEvent&) {}
    /// Assigning keeps this event's own listeners.
    UiEvent& operator=(const UiEvent&) { return *this; }

    /// Adds a callback; returns an id for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.emplace_back(nextId_, std::move(listener));
        return nextId_++;
    }
    /// Removes one callback; unknown ids are ignored.
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    /// Removes every callback.
    void RemoveAllListeners() { listeners_.clear(); }
    /// Number of callbacks.
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    /// Calls every callback; callbacks added or removed meanwhile take effect on the next call.
    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (auto& entry : snapshot)
            if (entry.second) entry.second(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

} // namespace platform
