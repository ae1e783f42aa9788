/*
 * Builds a toast's whole object tree in code and lets the component on its root age, fade and
 * destroy it. A file-level handle remembers the latest toast, so at most one is kept as current.
 */
#include "ui/ToastBubble.h"

#include "platform/engine/Engine.h"

using namespace platform;

namespace {
Handle<ToastBubble> g_showing;
constexpr Color BUBBLE = Color(0.08f, 0.09f, 0.14f, 0.88f);
} // namespace

void ToastBubble::Show(const std::string& message, float seconds) {
    if (!World::Current()) return;
    // The handle yields null once the earlier toast has faded out and been destroyed, so only a
    // live one is removed here.
    if (ToastBubble* old = g_showing.Get()) Destroy(old->GetGameObject());

    GameObject* root = GameObject::Create("Toast");
    // Keeps the message on screen across a scene change.
    SceneManager::DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->SetSortOrder(3000); // over screens and the loading overlay
    root->AddComponent<RectTransform>()->Stretch();
    auto* group = root->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false); // a toast never takes a touch

    // The bubble grows with the text, up to most of the screen's width.
    float width = std::min(960.f, 120.f + 30.f * static_cast<float>(message.size()));
    GameObject* bubble = root->AddChild("Bubble");
    // A size of 10 gives a width of 420; from 28 upwards it stays at 960.
    bubble->AddComponent<RectTransform>()->Set({0.5f, 1}, {0.5f, 1}, {0, -260}, {width, 130});
    auto* back = bubble->AddComponent<UiImage>();
    back->SetColor(BUBBLE);
    back->SetCornerRadius(65);
    GameObject* caption = bubble->AddChild("Text");
    caption->AddComponent<RectTransform>()->Stretch(30, 0, 30, 0);
    auto* text = caption->AddComponent<Text>();
    text->SetText(message);
    text->SetFontSize(44);
    text->SetAlignment(TextAlignment::Center);

    auto* toast = root->AddComponent<ToastBubble>();
    toast->group = group;
    toast->showSeconds = seconds;
    g_showing = toast;
}

void ToastBubble::Update() {
    age_ += Time::UnscaledDeltaTime();
    float fade = age_ - showSeconds;
    // With 2 s shown and a 0.3 s fade, an age of 2.15 s gives alpha 0.5. The lower bound avoids
    // dividing by zero when the fade is 0.
    if (group) group->SetAlpha(fade <= 0 ? 1.f : 1.f - fade / std::max(fadeSeconds, 1e-3f));
    if (fade >= fadeSeconds) Destroy(GetGameObject());
}
