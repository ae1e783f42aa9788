#pragma once
// ValueDriver: animates a value read and written through a getter and a setter; one template
// serves floats, 2D and 3D vectors and colours.

#include "platform/tween/TweenDriver.h"

#include <functional>
#include <utility>

namespace platform::detail {

/// Animates a value read and written through a getter and a setter.
template <class T> class ValueDriver final : public TweenDriver {
public:
    ValueDriver(std::function<T()> get, std::function<void(T)> set, T endSetting)
        : get_(std::move(get)), set_(std::move(set)), endSetting_(endSetting), start_(endSetting),
          end_(endSetting) {}

    void Capture(bool relative, bool from) override {
        T current = get_();
        T other = relative ? Offset(current, endSetting_) : endSetting_;
        start_ = from ? other : current;
        end_ = from ? current : other;
    }
    void Apply(float eased) override { set_(Blend(start_, end_, eased)); }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T endSetting_;
    T start_, end_;
};

} // namespace platform::detail
