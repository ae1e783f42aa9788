/*
 * Routes pointer, key and text input to widgets. A down finds its press and drag handlers by
 * raycast and stores them in pointers_ under the pointer's id; later moves, the up or a cancel
 * with that id work on this record and do not pick new targets. Focus is one separate handle,
 * changed by presses and navigation and read by Submit, TypeText and PressKey. Targets are held as
 * handles because a callback may destroy a widget between two steps.
 */
#include "platform/ui/UiEventSystem.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Selectable.h"

#include <cmath>

namespace platform {

UiEventSystem* UiEventSystem::Current() {
    World* world = World::Current();
    return world ? &world->GetSystem<UiEventSystem>() : nullptr;
}

void UiEventSystem::SetScreenSize(Vector2 size) {
    screenSize_ = size;
    ApplyScreenSize();
}

// Repeated before each raycast and navigation step, so canvases created after SetScreenSize get
// the size too. Does nothing until a size has been set.
void UiEventSystem::ApplyScreenSize() {
    if (screenSize_) Canvas::SetScreenSizeForAll(*screenSize_);
}

std::vector<Graphic*> UiEventSystem::Raycast(Vector2 position) {
    ApplyScreenSize();
    std::vector<Graphic*> hits;
    auto canvases = Canvas::RootCanvases();
    // topmost canvas first, and in each the last drawn graphic first
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        auto graphics = (*c)->GraphicsInDrawOrder();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->RaycastTarget() && CanvasGroup::AllowsRaycasts((*g)->GetGameObject()) &&
                (*g)->HitTest(position))
                hits.push_back(*g);
    }
    return hits;
}

// Gives null both for a null component and for one that is not a PointerHandler, so callers test
// only the result.
PointerHandler* UiEventSystem::AsHandler(Component* c) {
    return c ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

// Climbs from the hit graphic's object through its parents and returns the first active component
// that wants the press or the drag. Two calls for one hit can therefore differ: the button for the
// press, the scroll view around it for the drag.
Component* UiEventSystem::FindHandler(Graphic* hit, bool press) const {
    if (!hit) return nullptr;
    for (GameObject* o = hit->GetGameObject(); o; o = o->Parent()) {
        for (auto& comp : o->Components()) {
            PointerHandler* h = AsHandler(comp.get());
            if (h && comp->IsActiveAndEnabled() && (press ? h->WantsPress() : h->WantsDrag()))
                return comp.get();
        }
        // Tested after the components, so a handler on the canvas object itself is still found.
        if (o->GetComponent<Canvas>()) break; // a canvas ends its UI tree
    }
    return nullptr;
}

bool UiEventSystem::PointerDown(Vector2 position, int pointerId) {
    // a second down without an up (a lost event) releases the first one
    if (pointers_.count(pointerId)) PointerCancel(pointerId);
    auto hits = Raycast(position);
    Graphic* top = hits.empty() ? nullptr : hits.front();

    PointerState state;
    state.press = FindHandler(top, true);
    state.drag = FindHandler(top, false);
    state.data.pointerId = pointerId;
    state.data.position = state.data.pressPosition = position;

    // a press on a selectable focuses it; a press anywhere else clears focus
    auto* selectable = dynamic_cast<Selectable*>(state.press.Get());
    SetSelected(selectable && selectable->IsInteractable() ? selectable : nullptr);

    // Stored before the callback, so IsPointerDown is already true inside OnPointerDown.
    PointerState& stored = pointers_[pointerId] = state;
    if (PointerHandler* h = AsHandler(stored.press.Get())) h->OnPointerDown(stored.data);
    // A graphic without any handler counts too, so a plain panel also reports the press as landing
    // on the UI.
    return top != nullptr;
}

void UiEventSystem::Move(PointerState& state, Vector2 position) {
    // The delta covers one step, while the drag threshold is measured from the fixed
    // pressPosition. With a threshold of 10, a press at (0, 0) moved to (6, 0) is no drag yet;
    // moving on to (6, 8) is, at length 10.
    state.data.delta = position - state.data.position;
    state.data.position = position;

    // past the threshold a drag begins; a press on another handler is let go without a click
    if (!state.data.dragging && state.drag &&
        glm::length(position - state.data.pressPosition) >= dragThreshold_) {
        state.data.dragging = true;
        // When one widget takes both the press and the drag, it stays pressed and can still be
        // clicked on the up.
        if (state.press && state.press != state.drag) {
            if (PointerHandler* h = AsHandler(state.press.Get())) h->OnPointerUp(state.data);
            state.press = nullptr;
            state.eligibleForClick = false;
        }
        if (PointerHandler* h = AsHandler(state.drag.Get())) h->OnBeginDrag(state.data);
    }
    // The step that begins a drag also gets here, so OnBeginDrag is followed at once by OnDrag
    // with the same data.
    if (state.data.dragging)
        if (PointerHandler* h = AsHandler(state.drag.Get())) h->OnDrag(state.data);

    // the pressed look shows only while the pointer stays over the pressed widget
    if (Component* press = state.press.Get()) {
        auto hits = Raycast(position);
        bool inside = !hits.empty() && FindHandler(hits.front(), true) == press;
        // Reports changes only; inside starts as true because the down landed on the widget.
        if (inside != state.inside) {
            state.inside = inside;
            if (PointerHandler* h = AsHandler(press)) h->OnPointerInside(inside);
        }
    }
}

bool UiEventSystem::PointerMove(Vector2 position, int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return IsPointerOverUi(position);
    // An unchanged position is skipped, so handlers get no moves with a zero delta.
    if (position != it->second.data.position) Move(it->second, position);
    return it->second.press || it->second.drag || IsPointerOverUi(position);
}

bool UiEventSystem::PointerUp(Vector2 position, int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return false;
    // Copied and erased before the callbacks, so handlers already see this pointer as up.
    PointerState state = it->second;
    pointers_.erase(it);
    // Lifting at a new point counts as a last move, which may still begin a drag and drop the
    // press before the click is decided.
    if (position != state.data.position) Move(state, position);

    // Read before the up and click callbacks, which may destroy the widgets and empty these
    // handles.
    bool used = state.press || state.drag;
    if (Component* press = state.press.Get()) {
        AsHandler(press)->OnPointerUp(state.data);
        auto hits = Raycast(position);
        // the up may have destroyed or disabled the widget: check again before the click
        if (state.eligibleForClick && state.press && !hits.empty() &&
            FindHandler(hits.front(), true) == press)
            AsHandler(press)->OnPointerClick(state.data);
    }
    if (state.data.dragging)
        if (PointerHandler* h = AsHandler(state.drag.Get())) h->OnEndDrag(state.data);
    return used;
}

// Sends the same up and end of drag as PointerUp, but makes no raycast and never clicks.
void UiEventSystem::PointerCancel(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    PointerState state = it->second;
    pointers_.erase(it);
    if (PointerHandler* h = AsHandler(state.press.Get())) h->OnPointerUp(state.data);
    if (state.data.dragging)
        if (PointerHandler* h = AsHandler(state.drag.Get())) h->OnEndDrag(state.data);
}

Selectable* UiEventSystem::Selected() const {
    return selected_.Get();
}

void UiEventSystem::SetSelected(Selectable* selectable) {
    Selectable* old = selected_.Get();
    if (old == selectable) return;
    // Assigned before the callbacks, so Selected() already gives the new widget inside OnDeselect
    // and OnSelect.
    selected_ = selectable;
    if (old) old->OnDeselect();
    if (selectable) selectable->OnSelect();
}

bool UiEventSystem::Navigate(MoveDirection direction) {
    ApplyScreenSize();
    Selectable* current = selected_.Get();
    if (current && current->IsInteractable() && current->OnMove(direction)) return true;

    std::vector<Selectable*> candidates;
    for (Selectable* s : FindObjectsOfType<Selectable>())
        if (s != current && s->IsInteractable() && s->ScreenRect().width > 0) candidates.push_back(s);
    if (candidates.empty()) return false;

    // Without an active widget to start from there is no edge to measure, so the first candidate
    // gets focus whatever the direction.
    if (!current || !current->IsActiveAndEnabled()) {
        SetSelected(candidates.front());
        return true;
    }

    // from the edge of the current widget that faces the direction, prefer candidates that are
    // both close and in line with it: score = distance along the direction / squared distance
    Vector2 dir = direction == MoveDirection::Left    ? Vector2(-1, 0)
                  : direction == MoveDirection::Right ? Vector2(1, 0)
                  : direction == MoveDirection::Up    ? Vector2(0, -1)
                                                      : Vector2(0, 1);
    Rect from = current->ScreenRect();
    // For Right, a widget centred at (100, 50) with size (40, 20) gives (120, 50), the middle of
    // its right edge.
    Vector2 origin = from.Center() + dir * from.Size() * 0.5f;
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : candidates) {
        Vector2 v = s->ScreenRect().Center() - origin;
        float along = glm::dot(v, dir);
        // Drops candidates level with or behind that edge, which also keeps the divisor below
        // above zero.
        if (along <= 0) continue;
        // A centre at offset (100, 0) scores 100 / 10000 = 0.01 and beats one at (60, 60) with 60
        // / 7200 = 0.0083, although the second is nearer. On a tie the earlier candidate stays.
        float score = along / glm::dot(v, v);
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    if (!best) return false;
    SetSelected(best);
    return true;
}

bool UiEventSystem::Submit() {
    Selectable* s = selected_.Get();
    if (!s || !s->IsInteractable()) return false;
    s->OnSubmit();
    return true;
}

bool UiEventSystem::TypeText(std::string_view text) {
    auto* field = dynamic_cast<InputField*>(selected_.Get());
    // Text of which the field accepts nothing counts as unused.
    return field && field->IsEditing() && field->InsertText(text) > 0;
}

void UiEventSystem::SetTextInputActive(bool active) {
    // Repeating the current value does not reach the listeners, so they hear only real changes.
    if (active == textInputActive_) return;
    textInputActive_ = active;
    onTextInputWanted_.Invoke(active);
}

bool UiEventSystem::PressKey(UiKey key) {
    auto* field = dynamic_cast<InputField*>(selected_.Get());
    // A key the field does not use falls through, so an arrow can still move focus away from it
    // and Enter can submit it.
    if (field && field->IsEditing() && field->ProcessKey(key)) return true;
    switch (key) {
    case UiKey::Left:
        return Navigate(MoveDirection::Left);
    case UiKey::Right:
        return Navigate(MoveDirection::Right);
    case UiKey::Up:
        return Navigate(MoveDirection::Up);
    case UiKey::Down:
        return Navigate(MoveDirection::Down);
    case UiKey::Enter:
        return Submit();
    default:
        return false;
    }
}

void UiEventSystem::OnObjectDestroyed(Object& object) {
    // handles already read as empty once the object is gone; forget pointers that held it
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        bool gone = it->second.press.Get() == &object || it->second.drag.Get() == &object;
        // Erasing returns the next entry, so the loop never steps from a removed one.
        it = gone ? pointers_.erase(it) : std::next(it);
    }
    if (selected_.Get() == &object) selected_ = nullptr;
}

} // namespace platform
