/*
 * Edits one line of UTF-8 text through typed characters, editing keys and direct setters. The
 * caret and the length limit count characters, and are turned into byte offsets only where the
 * string is changed. Activation saves the text for escape and turns on text input; typed text and
 * keys work until deactivation turns it off and reports the final text. Each change is mirrored to
 * the label and placeholder before value-changed callbacks run.
 */
#include "platform/ui/InputField.h"

#include "platform/engine/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/Utf8.h"

namespace platform {

void InputField::SetText(std::string text) {
    std::string old = text_;
    // The comparison comes after the cut: with a limit of 3, setting "abcd" over "abc" runs no
    // callback.
    SetTextWithoutNotify(std::move(text));
    if (text_ != old) onValueChanged_.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
    if (maxLength_ > 0) text = std::string(Utf8::Truncate(text, maxLength_));
    text_ = std::move(text);
    // A shorter text could leave the caret past its end, where later inserts and deletes would ask
    // for a bad offset.
    caret_ = std::min(caret_, Utf8::Length(text_));
    Mirror();
}

void InputField::SetMaxLength(int n) {
    if (n < 0) {
        Log::Warning("UI: input field max length " + std::to_string(n) + " is negative; using no limit");
        n = 0;
    }
    maxLength_ = n;
    // Runs the current text through the cut again, so a lower limit shortens it at once and
    // notifies.
    SetText(text_);
}

void InputField::SetCaretPosition(int position) {
    caret_ = Mathf::Clamp(position, 0, Utf8::Length(text_));
}

void InputField::SetTextComponent(Text* t) {
    textComponent_ = t;
    if (t) t->SetRichTextEnabled(false);
    Mirror();
}

void InputField::SetPlaceholder(Graphic* g) {
    placeholder_ = g;
    Mirror();
}

void InputField::Mirror() {
    if (Text* t = textComponent_.Get()) t->SetText(text_);
    if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty());
}

void InputField::Changed(bool notify) {
    Mirror();
    if (notify) onValueChanged_.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || editing_) return;
    editing_ = true;
    textBeforeEdit_ = text_;
    caret_ = Utf8::Length(text_);
    if (UiEventSystem* events = UiEventSystem::Current()) events->SetTextInputActive(true);
}

void InputField::DeactivateInputField() {
    if (!editing_) return;
    // Cleared before the callbacks, so one that deactivates the field again returns at the guard
    // instead of ending the edit twice.
    editing_ = false;
    if (UiEventSystem* events = UiEventSystem::Current()) events->SetTextInputActive(false);
    onEndEdit_.Invoke(text_);
}

int InputField::InsertText(std::string_view typed) {
    if (!editing_) return 0;
    // keep printable characters only: a one-line field has no newlines or tabs
    std::string clean;
    for (std::string_view ch : Utf8::Split(typed)) {
        char32_t c = Utf8::Decode(ch, 0);
        if (c >= 0x20 && c != 0x7F) clean += ch;
    }
    // With a limit of 8 and 6 characters held, room is 2: typing "abcd" inserts "ab" and returns
    // 2.
    int room = maxLength_ > 0 ? std::max(0, maxLength_ - Utf8::Length(text_)) : Utf8::Length(clean);
    std::string_view insert = Utf8::Truncate(clean, room);
    int count = Utf8::Length(insert);
    if (count == 0) return 0;
    text_.insert(Utf8::ByteOffset(text_, caret_), insert);
    caret_ += count;
    Changed(true);
    return count;
}

bool InputField::ProcessKey(UiKey key) {
    if (!editing_) return false;
    int length = Utf8::Length(text_);
    switch (key) {
    case UiKey::Backspace:
        if (caret_ > 0) {
            // Erases all bytes of the character before the caret: in "né" with the caret at 2,
            // bytes 1 and 2 go.
            size_t from = Utf8::ByteOffset(text_, caret_ - 1);
            text_.erase(from, Utf8::ByteOffset(text_, caret_) - from);
            --caret_;
            Changed(true);
        }
        return true;
    case UiKey::Delete:
        if (caret_ < length) {
            size_t from = Utf8::ByteOffset(text_, caret_);
            text_.erase(from, Utf8::ByteOffset(text_, caret_ + 1) - from);
            Changed(true);
        }
        return true;
    case UiKey::Left:
        caret_ = std::max(0, caret_ - 1);
        return true;
    case UiKey::Right:
        caret_ = std::min(length, caret_ + 1);
        return true;
    case UiKey::Home:
        caret_ = 0;
        return true;
    case UiKey::End:
        caret_ = length;
        return true;
    case UiKey::Enter:
        DeactivateInputField();
        return true;
    case UiKey::Escape: {
        bool differs = text_ != textBeforeEdit_;
        text_ = textBeforeEdit_;
        caret_ = Utf8::Length(text_);
        // The label is refreshed either way, but value-changed runs only if the edit had altered
        // the text; end-edit follows in both cases.
        Changed(differs);
        DeactivateInputField();
        return true;
    }
    case UiKey::Up:
    case UiKey::Down:
        return false;
    }
    return false;
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}

void InputField::OnSubmit() {
    if (editing_)
        DeactivateInputField();
    else
        ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

bool InputField::OnMove(MoveDirection direction) {
    if (!editing_) return false;
    if (direction == MoveDirection::Left) return ProcessKey(UiKey::Left);
    if (direction == MoveDirection::Right) return ProcessKey(UiKey::Right);
    return false;
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

} // namespace platform
