/*
 * Translates one SDL event at a time into a call on the UI event system and hands back that call's
 * answer. HandleEvent sorts by event type: pointer positions are scaled to pixels on the spot,
 * while key and gamepad presses go through two helper switches. Nothing is stored between events,
 * so the pointer id alone ties a press to its later moves and release.
 */
#include "platform/ui/UiSdlInput.h"

#include "platform/ui/UiEventSystem.h"

#include <SDL.h>

namespace platform {

namespace {

// Letters fall to the default because their text arrives as SDL_TEXTINPUT. Key repeats are not
// filtered, so a held Backspace keeps pressing.
bool HandleKey(UiEventSystem& events, SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE:
        return events.PressKey(UiKey::Backspace);
    case SDLK_DELETE:
        return events.PressKey(UiKey::Delete);
    case SDLK_LEFT:
        return events.PressKey(UiKey::Left);
    case SDLK_RIGHT:
        return events.PressKey(UiKey::Right);
    case SDLK_UP:
        return events.PressKey(UiKey::Up);
    case SDLK_DOWN:
        return events.PressKey(UiKey::Down);
    case SDLK_HOME:
        return events.PressKey(UiKey::Home);
    case SDLK_END:
        return events.PressKey(UiKey::End);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return events.PressKey(UiKey::Enter);
    case SDLK_ESCAPE:
        return events.PressKey(UiKey::Escape);
    default:
        return false;
    }
}

bool HandleButton(UiEventSystem& events, Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return events.Navigate(MoveDirection::Left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return events.Navigate(MoveDirection::Right);
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return events.Navigate(MoveDirection::Up);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return events.Navigate(MoveDirection::Down);
    case SDL_CONTROLLER_BUTTON_A:
        return events.Submit();
    default:
        return false;
    }
}

// SDL finger ids are 64-bit; the UI keeps them apart as non-negative ints
int FingerId(SDL_FingerID id) {
    // Clearing the sign bit keeps a finger from taking the mouse's id of -1: 0x80000005 becomes 5.
    return static_cast<int>(static_cast<uint64_t>(id) & 0x7fffffff);
}

} // namespace

bool UiSdlInput::HandleEvent(UiEventSystem& events, const SDL_Event& event, Vector2 screenSize,
                             float mouseScale) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
        Vector2 p = Vector2(event.button.x, event.button.y) * mouseScale;
        return event.type == SDL_MOUSEBUTTONDOWN ? events.PointerDown(p, MOUSE_POINTER_ID)
                                                 : events.PointerUp(p, MOUSE_POINTER_ID);
    }
    case SDL_MOUSEMOTION:
        // Motion is passed on whether or not a button is held.
        if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
        return events.PointerMove(Vector2(event.motion.x, event.motion.y) * mouseScale, MOUSE_POINTER_ID);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // For example, (0.5, 0.25) on a 1920x1080 screen gives (960, 270); mouseScale plays no
        // part here.
        Vector2 p = Vector2(event.tfinger.x, event.tfinger.y) * screenSize;
        int id = FingerId(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN) return events.PointerDown(p, id);
        if (event.type == SDL_FINGERUP) return events.PointerUp(p, id);
        return events.PointerMove(p, id);
    }
    case SDL_TEXTINPUT:
        return events.TypeText(event.text.text);
    case SDL_KEYDOWN:
        return HandleKey(events, event.key.keysym.sym);
    case SDL_CONTROLLERBUTTONDOWN:
        return HandleButton(events, event.cbutton.button);
    default:
        return false;
    }
}

} // namespace platform
