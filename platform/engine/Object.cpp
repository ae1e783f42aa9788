/*
 * Gives objects unique ids and a shared link that is cleared on destruction, which is how handles
 * notice the loss. While a CloneContext is current on the thread, copied handles register with it,
 * and RemapHandles then redirects them to the copies recorded by Map.
 */
#include "platform/engine/Object.h"

#include <atomic>
#include <vector>

namespace platform {
namespace {
std::atomic<int64_t> g_nextId{1};
thread_local detail::CloneContext* g_clone = nullptr;
} // namespace

Object::Object() : id_(g_nextId++), link_(std::make_shared<ObjectLink>()) { link_->object = this; }

Object::Object(const Object& other)
    : name_(other.name_), id_(g_nextId++), link_(std::make_shared<ObjectLink>()) {
    link_->object = this;
}

Object::~Object() {
    link_->object = nullptr;
    ++destroyedCount_;
}

namespace detail {

// Contexts nest like a stack, so they must be destroyed in reverse order of creation.
CloneContext::CloneContext() : previous_(g_clone) { g_clone = this; }

CloneContext::~CloneContext() { g_clone = previous_; }

CloneContext* CloneContext::Current() { return g_clone; }

void CloneContext::RemapHandles() {
    // Stop tracking first: rewriting a handle assigns to it.
    std::vector<HandleBase*> handles(handles_.begin(), handles_.end());
    handles_.clear();
    CloneContext* saved = g_clone;
    g_clone = nullptr;
    for (HandleBase* h : handles) {
        Object* target = h->RawGet();
        if (!target) continue;
        auto it = map_.find(target);
        // Targets outside the copied hierarchy are not in the map, so those handles keep pointing
        // at the original.
        if (it != map_.end()) h->link_ = it->second->Link();
    }
    g_clone = saved;
}

void HandleBase::Track() {
    if (g_clone) g_clone->handles_.insert(this);
}

void HandleBase::Untrack() {
    // A temporary handle that dies during the copy must leave the set, or RemapHandles would
    // follow a dangling pointer.
    if (g_clone) g_clone->handles_.erase(this);
}

} // namespace detail
} // namespace platform
