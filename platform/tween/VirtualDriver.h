#pragma once
// VirtualDriver: animates a number that belongs to no object; each value goes to a callback.

#include "platform/tween/TweenDriver.h"

#include <functional>
#include <utility>

namespace platform::detail {

/// Animates a number the driver keeps itself and hands to a callback (a virtual tween).
class VirtualDriver final : public TweenDriver {
public:
    VirtualDriver(float from, float to, std::function<void(float)> onValue)
        : from_(from), to_(to), onValue_(std::move(onValue)) {}

    void Capture(bool relative, bool from) override {
        if (relative) to_ = from_ + to_;
        if (from) std::swap(from_, to_);
    }
    void Apply(float eased) override {
        if (onValue_) onValue_(Blend(from_, to_, eased));
    }

private:
    float from_, to_;
    std::function<void(float)> onValue_;
};

} // namespace platform::detail
