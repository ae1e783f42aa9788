#pragma once
// AntiDoubleClick: makes a UI control ignore touches for a moment after each click, so a quick
// double tap counts once.

#include "platform/ui/Ui.h"

class AntiDoubleClick : public platform::Component {
    PLATFORM_COMPONENT(AntiDoubleClick)

    /// Seconds the control ignores touches after a click.
    float antiTime = 1.0f;
    /// The control's graphic, found on its own object when created.
    platform::Handle<platform::Graphic> MaskableGraphic;
    /// Seconds left until touches are accepted again.
    float timeSinceAnti = 0;

    /// Starts ignoring touches (called on every click of the control's button).
    void OnClick();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int clickListener_ = 0;
};
