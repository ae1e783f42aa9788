#pragma once
// Selectable: the base of widgets the player operates (buttons, toggles, sliders, fields).
// It knows whether it is interactable (its own switch and the canvas groups above it), whether
// it is held down and whether it has keyboard/gamepad focus, and shows that on its target
// graphic: a tint, and a sunken face on an image with a bottom edge while held.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/MoveDirection.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Rect.h"

namespace platform {

class Selectable : public Component, public PointerHandler {
public:
    /// The player's switch; canvas groups can also turn interaction off.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v);
    /// True when the switch is on, no canvas group above forbids it and the component runs.
    bool IsInteractable() const;
    /// The graphic that shows the state (often the widget's background image).
    Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }
    /// Tints of the target graphic by state.
    Color NormalTint() const { return normalTint_; }
    void SetNormalTint(const Color& c) { normalTint_ = c; }
    /// Tint while held down.
    Color PressedTint() const { return pressedTint_; }
    void SetPressedTint(const Color& c) { pressedTint_ = c; }
    /// Tint while focused.
    Color SelectedTint() const { return selectedTint_; }
    void SetSelectedTint(const Color& c) { selectedTint_ = c; }
    /// Tint while not interactable.
    Color DisabledTint() const { return disabledTint_; }
    void SetDisabledTint(const Color& c) { disabledTint_ = c; }

    /// True while a pointer that went down on the widget is held over it.
    bool IsPressed() const { return pressed_ && inside_; }
    /// True while the widget has keyboard/gamepad focus.
    bool IsSelected() const { return selected_; }
    /// The widget's rectangle in screen pixels.
    Rect ScreenRect() const;

    bool WantsPress() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerInside(bool inside) override;

    /// Focus arrived (from navigation, a click or the event system).
    virtual void OnSelect();
    /// Focus left.
    virtual void OnDeselect();
    /// The submit key or button while focused.
    virtual void OnSubmit() {}
    /// A navigation step while focused; true when the widget used it (a slider's own axis),
    /// false to let focus move on.
    virtual bool OnMove(MoveDirection /*direction*/) { return false; }

    /// Shows the current state on the target graphic.
    void UpdateVisualState();
    void LateUpdate() override { UpdateVisualState(); }
    void OnDisable() override;

private:
    Handle<Graphic> targetGraphic_;
    Color normalTint_ = Color::white;
    Color pressedTint_{0.85f, 0.85f, 0.85f, 1};
    Color selectedTint_{1, 1, 0.85f, 1};
    Color disabledTint_{0.7f, 0.7f, 0.7f, 0.6f};
    bool interactable_ = true;
    bool pressed_ = false;
    bool inside_ = false;
    bool selected_ = false;
};

} // namespace platform
