/*
 * Builds the template of the loading overlay in code and registers it, along with the effect,
 * fighter and arena templates. One canvas holds three separate layers: a loading indicator, an
 * invisible touch shield and a banner strip. Each is handed to the LoadingPanel component through
 * a field, so the panel can switch them independently.
 */
#include "content/Content.h"
#include "core/LoadingPanel.h"
#include "platform/ui/Ui.h"

using namespace platform;

namespace {

// Colours of the overlay: a soft dark veil, a warm spinner and a dark banner strip.
constexpr Color VEIL = Color(0.06f, 0.07f, 0.12f, 0.72f);
constexpr Color SPINNER = Color(1.f, 0.62f, 0.16f, 1.f);
constexpr Color SPINNER_TRACK = Color(1.f, 1.f, 1.f, 0.18f);
constexpr Color BANNER = Color(0.1f, 0.1f, 0.14f, 1.f);

// Adds a child that already has a RectTransform; the caller must still set its anchors and size.
RectTransform* AddRect(GameObject* parent, const char* name) {
    return parent->AddChild(name)->AddComponent<RectTransform>();
}

// The returned pointer owns the root, and through it the children; the raw pointers stored in the
// panel point into that same tree.
std::unique_ptr<GameObject> BuildLoadingPanel() {
    auto root = GameObject::CreateTemplate("LoadingPanel");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortOrder(1000); // above every screen
    root->AddComponent<RectTransform>()->Stretch();
    auto* group = root->AddComponent<CanvasGroup>();
    auto* panel = root->AddComponent<LoadingPanel>();
    panel->CanvasGroup = group;

    // Loading indicator: a veil that also blocks input, a pie spinner and a caption.
    RectTransform* loading = AddRect(root.get(), "Loading");
    loading->Stretch();
    loading->GetGameObject()->AddComponent<UiImage>()->SetColor(VEIL);
    RectTransform* track = AddRect(loading->GetGameObject(), "SpinnerTrack");
    track->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {180, 180});
    auto* trackImage = track->GetGameObject()->AddComponent<UiImage>();
    trackImage->SetColor(SPINNER_TRACK);
    trackImage->SetCornerRadius(90);
    // The track and the spinner opt out of touches, leaving the full-screen veil behind them to
    // catch them.
    trackImage->SetRaycastTarget(false);
    RectTransform* spinner = AddRect(loading->GetGameObject(), "Spinner");
    spinner->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {180, 180});
    auto* spinnerImage = spinner->GetGameObject()->AddComponent<UiImage>();
    spinnerImage->SetColor(SPINNER);
    spinnerImage->SetCornerRadius(90);
    // A radial fill draws a slice of the disc, and the track, with the same place and size, shows
    // through where the slice is missing.
    spinnerImage->SetFillMethod(FillMethod::Radial360);
    spinnerImage->SetRaycastTarget(false);
    spinner->GetGameObject()->AddComponent<LoadingSpinner>();
    RectTransform* caption = AddRect(loading->GetGameObject(), "Caption");
    caption->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 110}, {800, 90});
    auto* text = caption->GetGameObject()->AddComponent<Text>();
    text->SetText("Loading...");
    text->SetFontSize(56);
    text->SetBold(true);
    text->SetShadow(true);
    text->SetAlignment(TextAlignment::Center);
    panel->loadingObject = loading->GetGameObject();

    // Shield: invisible, but it catches every touch.
    RectTransform* shield = AddRect(root.get(), "Shield");
    shield->Stretch();
    // Zero alpha hides the image, yet it remains a raycast target. It starts inactive, as it would
    // otherwise block the screen from the start.
    shield->GetGameObject()->AddComponent<UiImage>()->SetColor(Color(0, 0, 0, 0));
    shield->GetGameObject()->SetActive(false);
    panel->shieldObject = shield->GetGameObject();

    // Banner strip along the bottom edge, sized when shown.
    RectTransform* banner = AddRect(root.get(), "BannerShield");
    // Both anchors lie on the bottom edge and span its width, so a size of 0 by 150 means full
    // width and 150 high, growing upwards from the pivot.
    banner->SetAnchors({0, 1}, {1, 1});
    banner->SetPivot({0.5f, 1});
    banner->SetSizeDelta({0, 150});
    banner->GetGameObject()->AddComponent<UiImage>()->SetColor(BANNER);
    banner->GetGameObject()->SetActive(false);
    panel->bannerShield = banner;
    return root;
}

} // namespace

void RegisterLoadingPanelTemplate() { Resources::RegisterTemplate("LoadingPanel", BuildLoadingPanel); }

// Has to run before the first use of one of these templates by name.
void RegisterTemplates() {
    RegisterLoadingPanelTemplate();
    RegisterEffectTemplates();
    RegisterFighterTemplates();
    RegisterArenaTemplates();
}
