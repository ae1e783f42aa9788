/*
 * Stores the latest reported value of the controls and serves it to bindings through Read. Keys,
 * sticks, triggers and buttons sit in fixed arrays indexed by their enum, while on-screen values
 * sit in a map keyed by canonical path. Setters overwrite what was there and keep no history, so a
 * press and release between two action updates leaves no trace.
 */
#include "platform/input/InputState.h"

#include "platform/engine/Log.h"

namespace platform {

namespace {

template <class Array, class Index>
bool InRange(const Array& array, Index index) {
    // The cast turns a negative index into a huge one, so this single comparison rejects both
    // ends, and Count itself. Callers then ignore the write or read a released, zero value.
    return static_cast<size_t>(index) < array.size();
}

} // namespace

void InputState::SetKey(Key key, bool down) {
    if (InRange(keys_, key)) keys_[static_cast<size_t>(key)] = down;
}

bool InputState::IsKeyDown(Key key) const { return InRange(keys_, key) && keys_[static_cast<size_t>(key)]; }

void InputState::ReleaseAllKeys() { keys_.fill(false); }

void InputState::SetGamepadConnected(bool connected) {
    gamepadConnected_ = connected;
    // Connecting leaves the stored values alone. Disconnecting clears them, because a stick held
    // at that moment would otherwise keep driving its action; the next update now sees it let go.
    if (connected) return;
    sticks_.fill(Vector2(0.f));
    triggers_.fill(0.f);
    buttons_.fill(false);
}

void InputState::SetGamepadStick(GamepadStick stick, const Vector2& value) {
    if (!InRange(sticks_, stick)) return;
    // The axes are clamped separately, so a corner may reach (1, 1), with a length of about 1.41.
    sticks_[static_cast<size_t>(stick)] = {Mathf::Clamp(value.x, -1.f, 1.f), Mathf::Clamp(value.y, -1.f, 1.f)};
}

Vector2 InputState::GamepadStickValue(GamepadStick stick) const {
    return InRange(sticks_, stick) ? sticks_[static_cast<size_t>(stick)] : Vector2(0.f);
}

void InputState::SetGamepadTrigger(GamepadTrigger trigger, float value) {
    if (InRange(triggers_, trigger)) triggers_[static_cast<size_t>(trigger)] = Mathf::Clamp01(value);
}

float InputState::GamepadTriggerValue(GamepadTrigger trigger) const {
    return InRange(triggers_, trigger) ? triggers_[static_cast<size_t>(trigger)] : 0.f;
}

void InputState::SetGamepadButton(GamepadButton button, bool down) {
    if (InRange(buttons_, button)) buttons_[static_cast<size_t>(button)] = down;
}

bool InputState::IsGamepadButtonDown(GamepadButton button) const {
    return InRange(buttons_, button) && buttons_[static_cast<size_t>(button)];
}

void InputState::SetOnScreenValue(std::string_view path, const Vector2& value) {
    ControlPath parsed = ControlPath::TryParse(path);
    if (parsed.GetDevice() != ControlPath::Device::OnScreen) {
        Log::Warning("INPUT: \"" + std::string(path) +
                     "\" is not an on-screen control path (expected <OnScreen>/name); value ignored");
        return;
    }
    // Stored under the canonical text because Read looks it up by the same key. The value is not
    // clamped here, unlike sticks and triggers.
    onScreen_[parsed.CanonicalText()] = value;
}

Vector2 InputState::OnScreenValue(std::string_view path) const {
    ControlPath parsed = ControlPath::TryParse(path);
    auto it = onScreen_.find(parsed.CanonicalText());
    return it == onScreen_.end() ? Vector2(0.f) : it->second;
}

// Everything is widened to a vector so that bindings can compare controls by length: a held key
// gives (1, 0) and a trigger at 0.3 gives (0.3, 0).
Vector2 InputState::Read(const ControlPath& path) const {
    switch (path.GetDevice()) {
    case ControlPath::Device::Keyboard:
        return {IsKeyDown(path.KeyboardKey()) ? 1.f : 0.f, 0.f};
    case ControlPath::Device::Gamepad:
        switch (path.GetGamepadControl()) {
        case ControlPath::GamepadControl::Button:
            return {IsGamepadButtonDown(path.Button()) ? 1.f : 0.f, 0.f};
        case ControlPath::GamepadControl::Stick:
            return GamepadStickValue(path.Stick());
        case ControlPath::GamepadControl::Trigger:
            return {GamepadTriggerValue(path.Trigger()), 0.f};
        case ControlPath::GamepadControl::None:
            break;
        }
        return Vector2(0.f);
    case ControlPath::Device::OnScreen: {
        auto it = onScreen_.find(path.CanonicalText());
        return it == onScreen_.end() ? Vector2(0.f) : it->second;
    }
    case ControlPath::Device::Invalid:
        break;
    }
    return Vector2(0.f);
}

void InputState::Reset() {
    keys_.fill(false);
    sticks_.fill(Vector2(0.f));
    triggers_.fill(0.f);
    buttons_.fill(false);
    // Entries are zeroed but kept in the map. The gamepad's connected flag is left as it was.
    for (auto& entry : onScreen_) entry.second = Vector2(0.f);
}

} // namespace platform
