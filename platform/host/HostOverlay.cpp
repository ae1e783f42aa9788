/*
 * Builds the advert and sidebar overlays as trees of UI objects in the current world and returns a
 * handle to each. Both builders start from MakeCanvas and hand back a handle already marked closed
 * when it yields no root. The objects can be destroyed without Close being called, so the
 * accessors go through IsOpen, which checks the closed flag as well as the root.
 */
#include "platform/host/HostOverlay.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace platform {

namespace {

// A canvas object of its own above everything, kept across scene loads.
GameObject* MakeCanvas(const char* name, int sortOrder) {
    World* world = World::Current();
    if (!world) return nullptr;
    GameObject* root = GameObject::Create(name);
    if (!root) return nullptr;
    auto* canvas = root->AddComponent<Canvas>();
    // The screen size is read once, when the overlay is made.
    canvas->SetScreenSize({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
    canvas->SetSortOrder(sortOrder);
    world->DontDestroyOnLoad(root);
    return root;
}

// The anchor is a fraction of the parent with y growing downwards, as {1, 0} for the top-right
// close control shows, so {0.5, 0.35} puts the title a little above the middle.
Text* AddLabel(GameObject* parent, const char* name, std::string text, float size, Vector2 anchor,
               Vector2 box) {
    GameObject* go = parent->AddChild(name);
    go->AddComponent<RectTransform>()->Set(anchor, {0.5f, 0.5f}, {0, 0}, box);
    auto* label = go->AddComponent<Text>();
    label->SetText(std::move(text));
    label->SetFontSize(size);
    label->SetColor(Color(1, 1, 1));
    label->SetShadow(true);
    return label;
}

} // namespace

HostOverlay HostOverlay::Advert(AdKind kind, int sortOrder, std::function<void()> onClose) {
    HostOverlay overlay;
    GameObject* root = MakeCanvas("HostAdvertOverlay", sortOrder);
    if (!root) {
        overlay.closed_ = true;
        return overlay;
    }
    // a dark backdrop over the whole screen that catches every touch meant for the game
    GameObject* backdrop = root->AddChild("Backdrop");
    // Being added first keeps it behind the texts and the close control.
    backdrop->AddComponent<RectTransform>()->Stretch();
    backdrop->AddComponent<UiImage>()->SetColor(Color::Hex(0x101018, 0.94f));

    bool rewarded = kind == AdKind::RewardedVideo;
    AddLabel(root, "Title", rewarded ? "Rewarded video" : "Advert", 84, {0.5f, 0.35f}, {900, 120});
    // Starts empty; the owner fills it through SetMessage, as the countdown does.
    Text* message = AddLabel(root, "Message", "", 56, {0.5f, 0.5f}, {900, 200});

    // the close control sits in the top-right corner, where hosts put it
    GameObject* close = root->AddChild("Close");
    close->AddComponent<RectTransform>()->Set({1, 0}, {1, 0}, {-40, 80}, {220, 110});
    auto* image = close->AddComponent<UiImage>();
    image->SetColor(Color::Hex(0x3a3a48));
    image->SetCornerRadius(24);
    auto* button = close->AddComponent<Button>();
    button->SetTargetGraphic(image);
    // A click only runs the callback. The overlay stays up until its owner calls Close.
    button->OnClick().AddListener(std::move(onClose));
    GameObject* caption = close->AddChild("Caption");
    caption->AddComponent<RectTransform>()->Stretch();
    auto* captionText = caption->AddComponent<Text>();
    captionText->SetText("Close");
    captionText->SetFontSize(48);

    overlay.root_ = root;
    overlay.message_ = message;
    overlay.close_ = button;
    return overlay;
}

HostOverlay HostOverlay::Sidebar(int sortOrder) {
    HostOverlay overlay;
    GameObject* root = MakeCanvas("HostSidebarOverlay", sortOrder);
    if (!root) {
        overlay.closed_ = true;
        return overlay;
    }
    // a panel at the left edge, like the host's sidebar sliding in; the game stays usable
    GameObject* panel = root->AddChild("Panel");
    panel->AddComponent<RectTransform>()->Set({0, 0.5f}, {0, 0.5f}, {0, 0}, {520, 700});
    auto* image = panel->AddComponent<UiImage>();
    image->SetColor(Color::Hex(0x1c1c28, 0.9f));
    image->SetCornerRadius(32);
    // The advert's backdrop keeps this on to catch touches; here it is off so that touches on the
    // panel reach the game beneath.
    image->SetRaycastTarget(false);
    Text* message = AddLabel(panel, "Message", "Sidebar", 56, {0.5f, 0.5f}, {480, 300});
    overlay.root_ = root;
    overlay.message_ = message;
    return overlay;
}

// False after Close, and also when the root was destroyed by something else, which is how the host
// notices an advert lost from outside.
bool HostOverlay::IsOpen() const {
    return !closed_ && root_.Get() != nullptr;
}

GameObject* HostOverlay::Root() const {
    return IsOpen() ? root_.Get() : nullptr;
}

// Null for a sidebar panel as well, since only Advert sets close_.
Button* HostOverlay::CloseButton() const {
    return IsOpen() ? close_.Get() : nullptr;
}

std::string HostOverlay::Message() const {
    return IsOpen() && message_ ? message_->GetText() : std::string();
}

void HostOverlay::SetMessage(std::string text) {
    if (IsOpen() && message_) message_->SetText(std::move(text));
}

// The flag is set before the root is destroyed, so IsOpen turns false at once even if the objects
// last until the end of the frame. Repeated calls do nothing, and a root that is already gone is
// skipped.
void HostOverlay::Close() {
    if (closed_) return;
    closed_ = true;
    if (GameObject* root = root_.Get()) Destroy(root);
}

} // namespace platform
