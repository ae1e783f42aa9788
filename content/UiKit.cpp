/*
 * Creates the widgets that the game's screens are assembled from. MakeCanvas makes the root
 * object, and the other functions add a child under a given parent and return the component a
 * caller is likely to adjust. Apart from MakeFill, which stretches over its parent, they place
 * that child through MakeRect, so position and size follow the same convention throughout.
 * MakeButton and MakeSwitch nest a second rect inside the first.
 */
#include "content/UiKit.h"

#include "platform/engine/Engine.h"
#include "ui/SwitchLook.h"

using namespace platform;

namespace UiKit {

GameObject* MakeCanvas(const std::string& name, int sortOrder) {
    GameObject* root = GameObject::Create(name);
    // The layer lookup gives a negative number when no layer is called "UI"; layer 0 is used then.
    root->SetLayer(Layers::NameToLayer("UI") >= 0 ? Layers::NameToLayer("UI") : 0);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortOrder(sortOrder);
    root->AddComponent<RectTransform>()->Stretch();
    return root;
}

RectTransform* MakeRect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pivot, Vector2 position,
                        Vector2 size) {
    auto* rect = parent->AddChild(name)->AddComponent<RectTransform>();
    rect->Set(anchor, pivot, position, size);
    return rect;
}

UiImage* MakeFill(GameObject* parent, const std::string& name, Color color) {
    auto* rect = parent->AddChild(name)->AddComponent<RectTransform>();
    rect->Stretch();
    auto* image = rect->GetGameObject()->AddComponent<UiImage>();
    image->SetColor(color);
    return image;
}

UiImage* MakeRounded(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size, Color color,
                     float radius, float edge) {
    // Anchor (0.5, 0) with a centred pivot makes x count from the parent's middle and y from its
    // top, to the middle of the box. On the 1080x1920 canvas, centre (0, 960) is therefore the
    // exact middle of the screen.
    RectTransform* rect = MakeRect(parent, name, {0.5f, 0}, {0.5f, 0.5f}, centre, size);
    auto* image = rect->GetGameObject()->AddComponent<UiImage>();
    image->SetColor(color);
    image->SetCornerRadius(radius);
    image->SetBottomEdge(edge);
    image->SetEdgeDarkening(0.25f);
    image->SetRaycastTarget(false);
    return image;
}

// Unlike MakeRounded, this leaves the image's raycast setting untouched and fixes the corner
// radius and edge, so cards look alike.
UiImage* MakeCard(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size, Color color) {
    RectTransform* rect = MakeRect(parent, name, {0.5f, 0}, {0.5f, 0.5f}, centre, size);
    auto* image = rect->GetGameObject()->AddComponent<UiImage>();
    image->SetColor(color);
    image->SetCornerRadius(48);
    image->SetBottomEdge(14);
    image->SetEdgeDarkening(0.18f);
    return image;
}

Text* MakeLabel(GameObject* parent, const std::string& name, const std::string& text, Vector2 centre, Vector2 size,
                float fontSize, Color color, bool shadow, TextAlignment alignment) {
    RectTransform* rect = MakeRect(parent, name, {0.5f, 0}, {0.5f, 0.5f}, centre, size);
    auto* label = rect->GetGameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetBold(true);
    label->SetShadow(shadow);
    label->SetAlignment(alignment);
    return label;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& caption, Vector2 centre,
                   Vector2 size, Color color) {
    RectTransform* rect = MakeRect(parent, name, {0.5f, 0}, {0.5f, 0.5f}, centre, size);
    GameObject* go = rect->GetGameObject();
    auto* face = go->AddComponent<UiImage>();
    face->SetColor(color);
    // The rounding follows the height: a button 150 high gets a radius of 45.
    face->SetCornerRadius(size.y * 0.3f);
    face->SetBottomEdge(16);
    face->SetEdgeDarkening(0.3f);
    auto* button = go->AddComponent<Button>();
    button->SetTargetGraphic(face);
    // The caption is a child of the button, centred on it and raised by 6 (y grows downward),
    // since the 16 pixel bottom edge makes the face look higher than the full box. Its font size
    // stays 60 whatever the button's size, so a small button needs a short caption.
    RectTransform* captionRect = MakeRect(go, "Caption", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -6}, size);
    auto* label = captionRect->GetGameObject()->AddComponent<Text>();
    label->SetText(caption);
    label->SetFontSize(60);
    label->SetBold(true);
    label->SetShadow(true);
    label->SetAlignment(TextAlignment::Center);
    return button;
}

Toggle* MakeSwitch(GameObject* parent, const std::string& name, Vector2 centre) {
    // The track's radius of 54 is half its height, which gives round ends. The knob, 88 wide with
    // radius 44, is a circle that leaves 10 pixels above and below.
    RectTransform* rect = MakeRect(parent, name, {0.5f, 0}, {0.5f, 0.5f}, centre, {200, 108});
    GameObject* go = rect->GetGameObject();
    auto* track = go->AddComponent<UiImage>();
    track->SetCornerRadius(54);
    auto* toggle = go->AddComponent<Toggle>();
    toggle->SetTargetGraphic(track);
    RectTransform* knobRect = MakeRect(go, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {88, 88});
    auto* knob = knobRect->GetGameObject()->AddComponent<UiImage>();
    knob->SetColor(Color::white);
    knob->SetCornerRadius(44);
    knob->SetBottomEdge(6);
    knob->SetEdgeDarkening(0.15f);
    // Lets a press on the knob through to the track, the graphic of the toggle.
    knob->SetRaycastTarget(false);
    // No track colour is set here and the knob is left in the middle; SwitchLook receives the
    // toggle and both parts to show the state.
    auto* look = go->AddComponent<SwitchLook>();
    look->toggle = toggle;
    look->track = track;
    look->knob = knobRect;
    return toggle;
}

} // namespace UiKit
