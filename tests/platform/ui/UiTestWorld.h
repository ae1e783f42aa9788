#pragma once
// A test world with one canvas on a chosen screen, and helpers to add UI objects to it.

#include "platform/ui/Ui.h"
#include "tests/support/WorldTest.h"

#include <string>

class UiTestWorld : public WorldTest {
protected:
    /// Makes a portrait canvas (1080x1920 reference) on a screen of this size.
    platform::Canvas* MakeCanvas(platform::Vector2 screen = {1080, 1920}, std::string name = "Canvas") {
        platform::GameObject* go = platform::GameObject::Create(std::move(name));
        auto* canvas = go->AddComponent<platform::Canvas>();
        canvas->SetScreenSize(screen);
        return canvas;
    }
    /// Adds a child with a RectTransform: a box of size at anchor and pivot, offset by position.
    platform::RectTransform* AddBox(platform::GameObject* parent, std::string name, platform::Vector2 anchor,
                                    platform::Vector2 pivot, platform::Vector2 position,
                                    platform::Vector2 size) {
        platform::GameObject* go = parent->AddChild(std::move(name));
        auto* rt = go->AddComponent<platform::RectTransform>();
        rt->Set(anchor, pivot, position, size);
        return rt;
    }
    /// A centred box with an image that catches the pointer.
    platform::UiImage* AddImage(platform::GameObject* parent, std::string name, platform::Vector2 centre,
                                platform::Vector2 size) {
        auto* rt = AddBox(parent, std::move(name), {0, 0}, {0.5f, 0.5f}, centre, size);
        return rt->GetGameObject()->AddComponent<platform::UiImage>();
    }
    /// A button with an image at a centre (canvas units from the top-left).
    platform::Button* AddButton(platform::GameObject* parent, std::string name, platform::Vector2 centre,
                                platform::Vector2 size = {300, 120}) {
        platform::UiImage* image = AddImage(parent, std::move(name), centre, size);
        auto* button = image->GetGameObject()->AddComponent<platform::Button>();
        button->SetTargetGraphic(image);
        return button;
    }

    platform::UiEventSystem& Events() { return world->GetSystem<platform::UiEventSystem>(); }
    /// A tap: down and up at the same screen point.
    void Tap(platform::Vector2 p, int id = 0) {
        Events().PointerDown(p, id);
        Events().PointerUp(p, id);
    }
};
