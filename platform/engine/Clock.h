#pragma once
// Clocks that drive a world: the system's steady clock for the game, a manual one for tests.

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since some fixed point in the past.
    virtual double Now() const = 0;
};

/// The steady system clock.
class SystemClock final : public Clock {
public:
    double Now() const override;
};

/// A clock that moves only when told to; tests step worlds with it.
class ManualClock final : public Clock {
public:
    double Now() const override { return now_; }
    /// Moves the clock forward by some seconds.
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0;
};

} // namespace platform
