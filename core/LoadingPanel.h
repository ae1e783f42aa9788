#pragma once
// LoadingPanel: the full-screen overlay the scene master shows while a screen opens or an
// advert runs: a loading indicator or a transparent input-blocking shield, and a strip that
// covers the area of a banner advert. Built from the resource template "LoadingPanel".

#include "platform/engine/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

class LoadingPanel : public platform::Component {
    PLATFORM_COMPONENT(LoadingPanel)

    /// Controls the overlay's opacity.
    platform::Handle<platform::CanvasGroup> CanvasGroup;
    /// The loading indicator.
    platform::Handle<platform::GameObject> loadingObject;
    /// The transparent shield that blocks input.
    platform::Handle<platform::GameObject> shieldObject;
    /// The strip that covers a banner advert's area.
    platform::Handle<platform::RectTransform> bannerShield;

    /// The live overlay, or null.
    static LoadingPanel* Instance();

    /// Sizes the banner strip for the current screen and shows it.
    void ShowBannerShield();
    /// Height in screen pixels of a banner on a screen this wide at this density: 90 dp on
    /// screens wider than 720 dp, else 50 dp.
    static float BannerHeightPixels(float screenWidthPixels, float dpi);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline platform::Handle<LoadingPanel> instance_;
};

/// The loading indicator's pie that fills round and round.
class LoadingSpinner : public platform::Component {
    PLATFORM_COMPONENT(LoadingSpinner)
    float speedTurnsPerSecond = 1.f;
    void Update() override;
};
