/*
 * Drains SDL's event queue and offers each event in a fixed order: the overlay, then the window
 * handling, then the menus, then the game input. Pump belongs at the start of a frame, before the
 * world steps, so that the step sees fresh input. The constructor links the UI's wish for typed
 * text to SDL's text input, and the destructor removes that link.
 */
#include "app/GameEvents.h"

#include "platform/engine/Engine.h"
#include "platform/gui/GuiLayer.h"
#include "platform/input/Input.h"
#include "platform/render/Window.h"
#include "platform/render/WindowSdl.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiSdlInput.h"

#include <SDL.h>

using namespace platform;

namespace {

UiEventSystem* Ui() { return World::Current() ? &World::Current()->GetSystem<UiEventSystem>() : nullptr; }

} // namespace

GameEvents::GameEvents(Window& window, InputSystem& input, GuiLayer& gui) : window_(window), input_(input), gui_(gui) {
    if (UiEventSystem* ui = Ui())
        textListener_ = ui->OnTextInputWanted().AddListener([](bool wanted) {
            if (wanted)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        });
    // Text input stays off until a text field asks for it.
    SDL_StopTextInput();
}

GameEvents::~GameEvents() {
    if (UiEventSystem* ui = Ui()) ui->OnTextInputWanted().RemoveListener(textListener_);
}

void GameEvents::Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(&e);
}

void GameEvents::Handle(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    // The development overlay's buttons sit above everything.
    if (gui_.ProcessEvent(raw)) return;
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
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
            // A held key repeats, so only the first press toggles; the repeats are swallowed too.
            if (!e.key.repeat) window_.SetFullscreen(!window_.IsFullscreen());
            return;
        }
        break;
    default: break;
    }
    // Menus first; while a field takes text, keys belong to it and not to the fighter.
    UiEventSystem* ui = Ui();
    glm::ivec2 drawable = window_.DrawableSize();
    bool usedByUi = ui && UiSdlInput::HandleEvent(*ui, e, Vector2(drawable), window_.PixelDensity());
    // An event is withheld from the game only when the menus used it and it is a typing event. A
    // letter typed into a field stops here, while a click used by a button still reaches the game
    // input.
    bool typing = ui && ui->IsTextInputActive() &&
                  (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT);
    if (usedByUi && typing) return;
    input_.HandleSdlEvent(&e);
}
