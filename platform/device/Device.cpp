/*
 * Sends toast messages to a replaceable presenter function, or to the log while none is set. The
 * presenter sits in one function-local static, so setting it affects every later toast.
 */
#include "platform/device/Device.h"

#include "platform/engine/Log.h"

#include <utility>

namespace platform {
namespace {
Device::ToastPresenter& Presenter() {
    static Device::ToastPresenter presenter;
    return presenter;
}
} // namespace

void Device::ShowToast(const std::string& message, float seconds) {
    if (Presenter()) {
        Presenter()(message, seconds);
        return;
    }
    Log::Info("DEVICE: toast: " + message);
}

void Device::SetToastPresenter(ToastPresenter presenter) {
    Presenter() = std::move(presenter);
}

bool Device::HasToastPresenter() {
    return static_cast<bool>(Presenter());
}

} // namespace platform
