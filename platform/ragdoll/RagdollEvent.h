#pragma once
// RagdollEvent: a list of subscribers the ragdoll calls in the order they subscribed.

#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class... Args> class RagdollEvent {
public:
    /// Subscribes a function; returns an id for RemoveListener.
    int AddListener(std::function<void(Args...)> listener) {
        listeners_.emplace_back(nextId_, std::move(listener));
        return nextId_++;
    }
    /// Unsubscribes; an unknown id is ignored.
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    /// Number of subscribers.
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    /// Calls every subscriber (a copy of the list, so a subscriber may unsubscribe itself).
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& entry : copy)
            entry.second(args...);
    }

private:
    std::vector<std::pair<int, std::function<void(Args...)>>> listeners_;
    int nextId_ = 1;
};

} // namespace platform
