/*
 * Turns each co_await inside a routine into a stored wait condition, and manages the life of the
 * coroutine frame. The await_transform overloads fill in the promise's wait and suspend; resuming
 * is left to whoever took the frame through Release. Handles see only the shared state, weakly, so
 * they never keep a routine alive.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <exception>

namespace platform {
namespace {
World::TimeState* TimeOf() {
    World* world = World::Current();
    return world ? &world->GetTime() : nullptr;
}
int64_t NextFrameNumber() {
    auto* t = TimeOf();
    return t ? t->frameCount + 1 : 1;
}
} // namespace

bool RoutineHandle::IsRunning() const {
    // An expired state, like that of a default handle, counts as not running.
    auto s = state_.lock();
    return s && !s->done && !s->stopped;
}

void RoutineHandle::Stop() const {
    if (auto s = state_.lock()) s->stopped = true;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The old frame goes first; emptying the other side then keeps one owner per frame, so
        // none is destroyed twice.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    // Rethrown only to learn its type. Nothing escapes, so the coroutine moves on to its final
    // suspend as if it had finished.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("ENGINE: a routine failed: ") + e.what());
    } catch (...) {
        Log::Error("ENGINE: a routine failed with an unknown error");
    }
}

std::suspend_always Routine::promise_type::await_transform(WaitForNextFrame) {
    wait = NextFrame{NextFrameNumber()};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    auto* t = TimeOf();
    // Started at time 2.0 in frame 10, a wait of 0.5 stores time 2.5 and frame 11.
    wait = GameTime{(t ? t->time : 0.f) + w.seconds, NextFrameNumber()};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    World* world = World::Current();
    // Measured from the clock now, relative to the world's start, so the time scale plays no part.
    double now = world ? world->GetClock().Now() - world->GetTime().startReal : 0.0;
    wait = RealTime{now + w.seconds, NextFrameNumber()};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = EndOfFrame{};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    // The flag is the result being waited for: true here, false for WaitWhile, which shares this
    // type.
    wait = Until{std::move(w.condition), true, NextFrameNumber()};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
    wait = Until{std::move(w.condition), false, NextFrameNumber()};
    return {};
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
    World* world = World::Current();
    if (!world || !child.Valid()) return {true};
    Object* ownerObject = owner.RawGet();
    // Tells a routine whose owner is gone from one that never had an owner; the latter may still
    // start children.
    if (hasOwner && !ownerObject) return {true};
    RoutineHandle handle = world->StartRoutine(ownerObject, std::move(child));
    // A child that ended during its start leaves nothing to wait for, so the parent carries on
    // without suspending.
    if (!handle.IsRunning()) return {true};
    // Resume in the first routine pass after the child has ended.
    wait = Child{handle.State()};
    return {false};
}

} // namespace platform
