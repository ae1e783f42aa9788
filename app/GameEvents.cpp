#include "app/GameEvents.h"

#include "platform/engine/Engine.h"
#include "platform/gui/GuiLayer.h"
#include "platform/input/Input.h"
#include "platform/render/Window.h"
#include "platform/render/WindowSdl.h"
#include "platform/ui/Ui.h"

#include <SDL.h>

using namespace platform;

namespace {

UiEventSystem* Ui() { return World::Current() ? &World::Current()->GetSystem<UiEventSystem>() : nullptr; }

bool MenuKey(SDL_Keycode key, UiEventSystem& ui) {
    // While a field takes text, editing keys belong to it.
    if (ui.IsTextInputActive()) {
        switch (key) {
        case SDLK_BACKSPACE: return ui.PressKey(UiKey::Backspace);
        case SDLK_DELETE: return ui.PressKey(UiKey::Delete);
        case SDLK_LEFT: return ui.PressKey(UiKey::Left);
        case SDLK_RIGHT: return ui.PressKey(UiKey::Right);
        case SDLK_HOME: return ui.PressKey(UiKey::Home);
        case SDLK_END: return ui.PressKey(UiKey::End);
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return ui.PressKey(UiKey::Enter);
        case SDLK_ESCAPE: return ui.PressKey(UiKey::Escape);
        default: return false;
        }
    }
    switch (key) {
    case SDLK_UP: return ui.Navigate(MoveDirection::Up);
    case SDLK_DOWN: return ui.Navigate(MoveDirection::Down);
    case SDLK_LEFT: return ui.Navigate(MoveDirection::Left);
    case SDLK_RIGHT: return ui.Navigate(MoveDirection::Right);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ui.Submit();
    default: return false;
    }
}

} // namespace

GameEvents::GameEvents(Window& window, InputSystem& input, GuiLayer& gui) : window_(window), input_(input), gui_(gui) {
    if (UiEventSystem* ui = Ui())
        textListener_ = ui->OnTextInputWanted().AddListener([](bool wanted) {
            if (wanted)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        });
    SDL_StopTextInput();
}

GameEvents::~GameEvents() {
    if (UiEventSystem* ui = Ui()) ui->OnTextInputWanted().RemoveListener(textListener_);
}

void GameEvents::Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(&e);
}

int GameEvents::FingerId(long long touchFinger, bool down) {
    auto it = fingers_.find(touchFinger);
    if (it != fingers_.end()) return it->second;
    if (!down) return -1;
    // The mouse is pointer 0; fingers take the lowest free number from 1.
    int id = 1;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (auto& [finger, used] : fingers_)
            if (used == id) taken = true;
        if (!taken) break;
    }
    fingers_[touchFinger] = id;
    return id;
}

void GameEvents::Handle(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    // The development overlay's buttons sit above everything.
    if (gui_.ProcessEvent(raw)) return;
    UiEventSystem* ui = Ui();
    float density = window_.PixelDensity();
    glm::ivec2 drawable = window_.DrawableSize();
    switch (e.type) {
    case SDL_QUIT: Application::Quit(); return;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Application::Quit(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: Application::SetPaused(true); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: Application::SetPaused(false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: window_.SyncScreen(); break;
        default: break;
        }
        input_.HandleSdlEvent(&e); // focus loss releases held keys
        return;
    case SDL_KEYDOWN: {
        bool altEnter = e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
        if (e.key.keysym.sym == SDLK_F11 || altEnter) {
            if (!e.key.repeat) window_.SetFullscreen(!window_.IsFullscreen());
            return;
        }
        if (ui && MenuKey(e.key.keysym.sym, *ui) && ui->IsTextInputActive()) return;
        input_.HandleSdlEvent(&e);
        return;
    }
    case SDL_TEXTINPUT:
        if (ui) ui->TypeText(e.text.text);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
        if (!ui) return;
        bool fromTouch = (e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID;
        if (fromTouch) return; // fingers arrive as finger events
        if (e.type == SDL_MOUSEMOTION) {
            ui->PointerMove(Vector2(e.motion.x, e.motion.y) * density, 0);
        } else if (e.button.button == SDL_BUTTON_LEFT) {
            Vector2 p = Vector2(e.button.x, e.button.y) * density;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                ui->PointerDown(p, 0);
            else
                ui->PointerUp(p, 0);
        }
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        if (!ui) return;
        Vector2 p(e.tfinger.x * drawable.x, e.tfinger.y * drawable.y);
        int id = FingerId(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
        if (id < 0) return;
        if (e.type == SDL_FINGERDOWN)
            ui->PointerDown(p, id);
        else if (e.type == SDL_FINGERMOTION)
            ui->PointerMove(p, id);
        else {
            ui->PointerUp(p, id);
            fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
        }
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        if (ui) {
            switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP: ui->Navigate(MoveDirection::Up); break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: ui->Navigate(MoveDirection::Down); break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: ui->Navigate(MoveDirection::Left); break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: ui->Navigate(MoveDirection::Right); break;
            case SDL_CONTROLLER_BUTTON_A: ui->Submit(); break;
            default: break;
            }
        }
        input_.HandleSdlEvent(&e);
        return;
    default: input_.HandleSdlEvent(&e); return;
    }
}
