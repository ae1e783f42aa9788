#pragma once
// The device services the game asks of the phone it runs on: the system toast and the native
// utility plug-in (NativePlugin.h). On desktop the toast is drawn by the game's window once a
// presenter is set; until then it goes to the log. Built on platform/engine.

#include "platform/device/NativePlugin.h"

#include <functional>
#include <string>

namespace platform {

class Device {
public:
    /// Draws a toast: receives the message and how long it stays up, in seconds.
    using ToastPresenter = std::function<void(const std::string& message, float seconds)>;

    /// Shows a short system message for a few seconds; without a presenter it is logged as
    /// "DEVICE: toast: <message>".
    static void ShowToast(const std::string& message, float seconds = 2.f);
    /// Replaces how toasts are shown (the window sets one); an empty presenter goes back to the log.
    static void SetToastPresenter(ToastPresenter presenter);
    /// True while a presenter other than the log is set.
    static bool HasToastPresenter();
};

} // namespace platform
