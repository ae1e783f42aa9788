#pragma once
// ToastBubble: the desktop form of the system toast, a short message in a dark rounded bubble
// near the bottom of the screen that fades out after a couple of seconds (real time, so slow
// motion does not hold it). A new toast replaces the one showing.

#include "platform/ui/Ui.h"

#include <string>

class ToastBubble : public platform::Component {
    PLATFORM_COMPONENT(ToastBubble)

    /// Seconds the message stays fully visible.
    float showSeconds = 2.f;
    /// Seconds of the fade at the end.
    float fadeSeconds = 0.3f;
    platform::Handle<platform::CanvasGroup> group;

    /// Shows a message (the toast presenter of the desktop).
    static void Show(const std::string& message, float seconds);

    void Update() override;

private:
    float age_ = 0;
};
