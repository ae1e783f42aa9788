#pragma once
// UiEventSystem: routes the pointer and the keys to the widgets of the current world.
//
// Pointer: a down picks the topmost graphic that catches the pointer under it (canvases by
// sort order, then draw order: later siblings on top; graphics that are not raycast targets,
// or under a canvas group that does not block raycasts, let it through). The down, up and
// click go to the nearest handler on that graphic or above it that takes presses, the drag to
// the nearest that takes drags. A click needs the down and the up on the same widget; once a
// drag starts on another handler (a button inside a scroll view) the press is let go without
// a click. Several pointers (fingers) are tracked apart by id.
//
// Keys and gamepad: one selectable has focus; a move picks the nearest interactable
// selectable in that direction, submit presses the focused one, typed text and editing keys go
// to a focused input field that is being edited.
//
// The app feeds it from the window's events; tests call it directly.

#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/ui/MoveDirection.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiKey.h"

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

class Component;
class Graphic;
class PointerHandler;
class Selectable;

class UiEventSystem final : public WorldSystem {
public:
    /// The event system of the current world (made on first use), or null without a world.
    static UiEventSystem* Current();

    /// Sets the screen size in pixels of every root canvas, now and before each event.
    void SetScreenSize(Vector2 size);

    /// A pointer went down at a screen point; true when it landed on the UI.
    bool PointerDown(Vector2 position, int pointerId = 0);
    /// A pointer moved; true when it is over the UI (or dragging something of it).
    bool PointerMove(Vector2 position, int pointerId = 0);
    /// A pointer went up; true when it was pressing something of the UI.
    bool PointerUp(Vector2 position, int pointerId = 0);
    /// The system took a pointer away (a touch cancelled): released without a click.
    void PointerCancel(int pointerId = 0);
    /// True while the pointer is down.
    bool IsPointerDown(int pointerId = 0) const { return pointers_.count(pointerId) > 0; }

    /// Every graphic that catches the pointer at a screen point, topmost first.
    std::vector<Graphic*> Raycast(Vector2 position);
    /// True when a graphic catches the pointer at the point (game input should ignore it).
    bool IsPointerOverUi(Vector2 position) { return !Raycast(position).empty(); }
    /// Pixels a pointer moves while down before it counts as a drag.
    float DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = std::max(0.f, pixels); }

    /// The focused selectable, or null.
    Selectable* Selected() const;
    /// Moves focus (null clears it); the old one is deselected first.
    void SetSelected(Selectable* selectable);
    /// A navigation step: the focused widget may use it, otherwise focus moves to the nearest
    /// interactable selectable that way (with no focus, the first one gets it). True when
    /// something happened.
    bool Navigate(MoveDirection direction);
    /// Presses the focused widget; false with no usable focus.
    bool Submit();
    /// Typed text for the focused input field while it edits; true when text went in.
    bool TypeText(std::string_view text);
    /// A key: an editing field uses it first; arrows navigate, enter submits. True when used.
    bool PressKey(UiKey key);

    /// Called with true when an input field starts editing and false when it stops, so the
    /// app can open and close the on-screen keyboard (SDL_StartTextInput on desktop).
    UiEvent<bool>& OnTextInputWanted() { return onTextInputWanted_; }
    /// True while an input field edits.
    bool IsTextInputActive() const { return textInputActive_; }
    /// Used by input fields when they start (true) or stop (false) editing.
    void SetTextInputActive(bool active);

    /// Drops pointers and focus of a destroyed widget.
    void OnObjectDestroyed(Object& object) override;

private:
    struct PointerState {
        Handle<Component> press, drag;
        PointerEventData data;
        bool eligibleForClick = true;
        bool inside = true;
    };

    Component* FindHandler(Graphic* hit, bool press) const;
    static PointerHandler* AsHandler(Component* c);
    void ApplyScreenSize();
    void Move(PointerState& state, Vector2 position);

    std::map<int, PointerState> pointers_;
    Handle<Selectable> selected_;
    std::optional<Vector2> screenSize_;
    float dragThreshold_ = 10;
    bool textInputActive_ = false;
    UiEvent<bool> onTextInputWanted_;
};

} // namespace platform
