#pragma once
// InputField: a one-line text box (the player's name). A click or submit starts editing;
// typed text goes in at the caret up to the maximum length (counted in characters, so Chinese
// names count like Latin ones); backspace and delete remove a character; enter or losing focus
// ends editing, escape ends it and restores the text from before.

#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiKey.h"

#include <string>

namespace platform {

class InputField final : public Selectable {
    PLATFORM_COMPONENT(InputField)

    /// The text, UTF-8.
    const std::string& GetText() const { return text_; }
    /// Sets the text (cut to the maximum length); value-changed callbacks run when it changes.
    void SetText(std::string text);
    /// Sets the text without running the callbacks.
    void SetTextWithoutNotify(std::string text);
    /// Most characters the field holds; 0 for no limit. Longer text is cut.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n);
    /// Caret position in characters from the start (0..length).
    int CaretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    /// True between the start and the end of an edit.
    bool IsEditing() const { return editing_; }

    /// The label that shows the text (its tags are shown as typed).
    Text* TextComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* t);
    /// A graphic shown only while the text is empty ("Your name").
    Graphic* Placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Graphic* g);

    /// Called with the text after every change.
    UiEvent<const std::string&>& OnValueChanged() { return onValueChanged_; }
    /// Called with the text when editing ends.
    UiEvent<const std::string&>& OnEndEdit() { return onEndEdit_; }

    /// Starts editing with the caret at the end; ignored when not interactable.
    void ActivateInputField();
    /// Ends editing and runs the end-edit callbacks (nothing when not editing).
    void DeactivateInputField();
    /// Inserts typed text (UTF-8) at the caret while editing; control characters are dropped
    /// and the text is cut to the room left. Returns the number of characters inserted.
    int InsertText(std::string_view typed);
    /// Handles an editing key while editing; true when the key was used.
    bool ProcessKey(UiKey key);

    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit() override;
    void OnDeselect() override;
    bool OnMove(MoveDirection direction) override;
    void OnDisable() override;

private:
    void Changed(bool notify);
    void Mirror();

    std::string text_;
    std::string textBeforeEdit_;
    int maxLength_ = 0;
    int caret_ = 0;
    bool editing_ = false;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
    UiEvent<const std::string&> onValueChanged_;
    UiEvent<const std::string&> onEndEdit_;
};

} // namespace platform
