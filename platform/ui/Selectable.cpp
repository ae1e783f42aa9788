/*
 * Turns pointer, focus and disable events into flags and derives the look of the target graphic
 * from them. Each handler ends in UpdateVisualState, which works out the tint from scratch and so
 * can run at any time. LateUpdate calls it too, so a change in the canvas groups above shows
 * without an event.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

namespace platform {

void Selectable::SetInteractable(bool v) {
    interactable_ = v;
    if (!v) pressed_ = false;
    UpdateVisualState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetGameObject());
}

Rect Selectable::ScreenRect() const {
    return RectTransform::ScreenRectOf(GetGameObject());
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    inside_ = true;
    UpdateVisualState();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // Clears without asking IsInteractable, so a press does not stay held when interaction was
    // turned off in the meantime.
    pressed_ = false;
    UpdateVisualState();
}

void Selectable::OnPointerInside(bool inside) {
    inside_ = inside;
    UpdateVisualState();
}

void Selectable::OnSelect() {
    selected_ = true;
    UpdateVisualState();
}

void Selectable::OnDeselect() {
    selected_ = false;
    UpdateVisualState();
}

void Selectable::OnDisable() {
    pressed_ = false;
    UpdateVisualState();
}

void Selectable::UpdateVisualState() {
    Graphic* g = targetGraphic_.Get();
    if (!g) return;
    bool usable = interactable_ && CanvasGroup::AllowsInteraction(GetGameObject());
    // The first match wins: the disabled tint hides a press, and a press hides the focus.
    Color tint = !usable       ? disabledTint_
                 : IsPressed() ? pressedTint_
                 : selected_   ? selectedTint_
                               : normalTint_;
    g->SetStateTint(tint);
    if (auto* image = dynamic_cast<UiImage*>(g)) image->SetPressed(usable && IsPressed());
}

} // namespace platform
