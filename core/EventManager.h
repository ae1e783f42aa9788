#pragma once
// EventManager: the global event bus. Components subscribe a handler to a GameEvent when they
// are enabled and remove the same handler when disabled; anyone posts a code with a sender and
// an optional parameter. Listeners run in the order they were added.

#include "core/GameEvent.h"
#include "core/Singleton.h"

#include <any>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

class EventManager : public Singleton<EventManager> {
    PLATFORM_COMPONENT(EventManager)

    /// A listener: a handler bound to an owner. Two listeners are equal when both the owner and
    /// the handler are the same, so one built anew for removal matches the one that was added.
    class OnEvent {
    public:
        using Callback = std::function<void(GameEvent, platform::Component*, const std::any&)>;

        OnEvent() = default;
        /// A member function of an owner object.
        template <class T>
        OnEvent(T* owner, void (T::*handler)(GameEvent, platform::Component*, const std::any&))
            : owner_(owner), ownerKey_(owner), handlerType_(typeid(T)),
              callback_([owner, handler](GameEvent e, platform::Component* s, const std::any& p) {
                  (owner->*handler)(e, s, p);
              }) {
            static_assert(sizeof(handler) <= sizeof(handlerKey_), "member pointer too large");
            std::memcpy(handlerKey_, &handler, sizeof(handler));
        }
        /// A named handler of an owner (for lambdas); the name stands for the handler.
        OnEvent(platform::Object* owner, std::string handlerName, Callback callback)
            : owner_(owner), ownerKey_(owner), handlerName_(std::move(handlerName)), callback_(std::move(callback)) {}

        /// False once the owner has been destroyed (the entry is then absent).
        bool Present() const { return callback_ && (!ownerKey_ || owner_.RawGet()); }
        void operator()(GameEvent e, platform::Component* sender, const std::any& param) const {
            callback_(e, sender, param);
        }
        bool operator==(const OnEvent& other) const {
            return ownerKey_ == other.ownerKey_ && handlerType_ == other.handlerType_ &&
                   handlerName_ == other.handlerName_ && std::memcmp(handlerKey_, other.handlerKey_, sizeof(handlerKey_)) == 0;
        }

    private:
        platform::detail::HandleBase owner_;
        const void* ownerKey_ = nullptr;
        std::type_index handlerType_ = typeid(void);
        unsigned char handlerKey_[2 * sizeof(void*)] = {};
        std::string handlerName_;
        Callback callback_;
    };

    /// Listener lists by event code.
    std::map<GameEvent, std::vector<OnEvent>> Listeners;

    /// Appends a listener to the event's list (no duplicate check: added twice runs twice).
    void AddListener(GameEvent Event_Type, OnEvent Listener);
    /// Calls the event's listeners in order; a listener that fails ends the walk.
    void PostNotification(GameEvent Event_Type, platform::Component* Sender, const std::any& Param = {});
    /// Removes the first listener equal to onEvent, if any.
    void RemoveEvent(GameEvent Event_Type, const OnEvent& onEvent);
    /// Removes every listener of the event, whoever added them.
    void RemoveEvent(GameEvent Event_Type);
    /// Drops absent listeners and events whose lists are empty; runs after every scene load.
    void RemoveRedundancies();

    void Awake() override;
    void OnDestroy() override;

private:
    int sceneLoadedId_ = 0;
};
