#include "core/LoadingPanel.h"

#include "platform/engine/Screen.h"
#include "platform/ui/UiImage.h"

#include <cmath>

using namespace platform;


LoadingPanel* LoadingPanel::Instance() { return instance_.Get(); }

void LoadingPanel::Awake() {
    instance_ = this;
    GameObject* root = GetGameObject();
    while (root->Parent()) root = root->Parent();
    SceneManager::DontDestroyOnLoad(root);
    // The overlay starts hidden; the scene master shows it.
    GetGameObject()->SetActive(false);
}

void LoadingPanel::OnDestroy() {
    if (instance_.Get() == this) instance_ = nullptr;
}

float LoadingPanel::BannerHeightPixels(float screenWidthPixels, float dpi) {
    float density = dpi / 160.f; // pixels per density-independent unit
    float widthUnits = screenWidthPixels / density;
    return (widthUnits > 720.f ? 90.f : 50.f) * density;
}

void LoadingPanel::ShowBannerShield() {
    RectTransform* strip = bannerShield.Get();
    if (!strip) return;
    float pixels = BannerHeightPixels(static_cast<float>(Screen::Width()), Screen::Dpi());
    // The strip lives on a canvas laid out in reference pixels.
    float scale = static_cast<float>(Screen::Width()) / 1080.f;
    if (auto* canvas = strip->GetGameObject()->GetComponentInParent<platform::Canvas>(true))
        scale = canvas->ScaleFactor();
    Vector2 size = strip->SizeDelta();
    size.y = pixels / std::max(scale, 1e-3f);
    strip->SetSizeDelta(size);
    strip->GetGameObject()->SetActive(true);
}

void LoadingSpinner::Update() {
    UiImage* image = GetComponent<UiImage>();
    if (!image) return;
    // One turn of the pie every second of real time, so slow motion does not stall it.
    float t = Time::RealtimeSinceStartup() * speedTurnsPerSecond;
    image->SetFillAmount(t - std::floor(t));
}
