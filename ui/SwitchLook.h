#pragma once
// SwitchLook: draws a Toggle as an on/off switch: the track turns green when on and the knob
// slides to the side of the state.

#include "platform/ui/Ui.h"

class SwitchLook : public platform::Component {
    PLATFORM_COMPONENT(SwitchLook)

    platform::Handle<platform::Toggle> toggle;
    platform::Handle<platform::UiImage> track;
    platform::Handle<platform::RectTransform> knob;
    platform::Color onColor = platform::Color::Hex(0x3ccf6e);
    platform::Color offColor = platform::Color::Hex(0x8a93a8);
    /// Knob centre offsets from the track's centre, in reference pixels.
    float knobTravel = 46.f;
    /// Seconds the knob takes to slide.
    float slideSeconds = 0.12f;

    void OnEnable() override;
    void LateUpdate() override;

private:
    float position_ = 0; // 0 off .. 1 on
};
