#pragma once
// RagdollEvent: a list of subscribers the ragdoll calls in the order they subscribed.

#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class... Args> class RagdollEvent {
public:
    /// Subscribes a function; returns an id for RemoveListener. One subscribed while the event
    /// is being called is called from the next call on.
    int AddListener(std::function<void(Args...)> listener) {
        int id = nextId_++;
        (invoking_ > 0 ? added_ : listeners_).emplace_back(id, std::move(listener));
        return id;
    }
    /// Unsubscribes; an unknown id is ignored. One unsubscribed while the event is being called
    /// is not called again, not even later in that call.
    void RemoveListener(int id) {
        std::erase_if(added_, [id](const auto& entry) { return entry.first == id; });
        if (invoking_ > 0) {
            for (auto& entry : listeners_)
                if (entry.first == id) entry.first = REMOVED, anyRemoved_ = true;
            return;
        }
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    /// Number of subscribers.
    int ListenerCount() const {
        int n = static_cast<int>(added_.size());
        for (const auto& entry : listeners_) n += entry.first != REMOVED ? 1 : 0;
        return n;
    }
    /// Whether anyone may be listening (false: Invoke would call nobody, so callers can skip
    /// building its arguments).
    bool HasListeners() const { return !listeners_.empty() || !added_.empty(); }
    /// Calls every subscriber in the order they subscribed (subscribers may subscribe and
    /// unsubscribe, themselves included, while they are called).
    void Invoke(Args... args) const {
        ++invoking_;
        // additions wait in added_, so the list neither grows nor moves while it is walked
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (listeners_[i].first != REMOVED) listeners_[i].second(args...);
        if (--invoking_ == 0) Settle();
    }

private:
    static constexpr int REMOVED = 0; // ids start at 1

    void Settle() const {
        if (anyRemoved_) std::erase_if(listeners_, [](const auto& entry) { return entry.first == REMOVED; });
        anyRemoved_ = false;
        for (auto& entry : added_) listeners_.push_back(std::move(entry));
        added_.clear();
    }

    mutable std::vector<std::pair<int, std::function<void(Args...)>>> listeners_;
    mutable std::vector<std::pair<int, std::function<void(Args...)>>> added_;
    mutable int invoking_ = 0;
    mutable bool anyRemoved_ = false;
    int nextId_ = 1;
};

} // namespace platform
