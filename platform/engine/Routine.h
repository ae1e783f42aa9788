#pragma once
// Routines: C++20 coroutines that wait and resume on the main thread, bound to an owner.
//
//   Routine Blink(Handle<Light> light) {
//       co_await WaitForSeconds{0.5f};      // game time
//       co_await WaitForSecondsRealtime{1}; // real time, ignores the time scale
//       co_await WaitForNextFrame{};
//       co_await WaitUntil{[&] { return ready; }};
//       co_await OtherRoutine();            // runs the child to its end
//   }
//   component->StartCoroutine(Blink(light));

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include "platform/engine/Object.h"

namespace platform {

/// Resume on the next frame.
struct WaitForNextFrame {};
/// Resume once this many seconds of game time have passed (at least one frame later).
struct WaitForSeconds {
    float seconds = 0;
};
/// Resume once this many real seconds have passed, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds = 0;
};
/// Resume at the end of this frame, after the late updates.
struct WaitForEndOfFrame {};
/// Resume on the first frame where the condition holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> condition;
};
/// Resume on the first frame where the condition no longer holds.
struct WaitWhile {
    std::function<bool()> condition;
};

namespace detail {
struct RoutineState {
    bool done = false;
    bool stopped = false;
};
} // namespace detail

/// Lets the starter of a routine check on it and stop it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
    /// The shared state (for the scheduler).
    const std::weak_ptr<detail::RoutineState>& State() const { return state_; }
    /// True while the routine has neither finished nor been stopped.
    bool IsRunning() const;
    /// Stops the routine; it never resumes again.
    void Stop() const;
    explicit operator bool() const { return IsRunning(); }

private:
    std::weak_ptr<detail::RoutineState> state_;
};

class Routine {
public:
    struct NextFrame {
        int64_t frame;
    };
    struct GameTime {
        float time;
        int64_t frame;
    };
    struct RealTime {
        double time;
        int64_t frame;
    };
    struct EndOfFrame {};
    struct Until {
        std::function<bool()> condition;
        bool expected;
        int64_t frame;
    };
    struct Child {
        std::weak_ptr<detail::RoutineState> state;
    };
    using Wait = std::variant<std::monostate, NextFrame, GameTime, RealTime, EndOfFrame, Until, Child>;

    struct promise_type {
        Wait wait;
        detail::HandleBase owner; // the object whose life bounds this routine (may be empty)
        bool hasOwner = false;
        std::shared_ptr<detail::RoutineState> state = std::make_shared<detail::RoutineState>();

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForNextFrame);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitForEndOfFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
        /// Awaiting a child routine runs it at once and resumes after it ends.
        struct ChildAwaiter {
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        ChildAwaiter await_transform(Routine child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Hands the coroutine over (to the scheduler).
    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

} // namespace platform
