/*
 * Turns path text into a device and one control on it by matching lower-cased names against two
 * tables indexed by enum value; the same tables turn enum values back into names. TryParse sets
 * the device only once the control is recognised, so every early return yields an invalid path
 * that still carries its original text. Parse adds only a warning to that result.
 */
#include "platform/input/ControlPath.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {

namespace {

// Entry i names the Key of value i, so the order must follow the enum. Surplus names do not
// compile, but a missing one becomes a null pointer that FindName would read.
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> KEY_NAMES = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s",
    "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "space", "enter", "escape", "tab", "backspace", "upArrow", "downArrow", "leftArrow", "rightArrow",
    "leftShift", "rightShift", "leftCtrl", "rightCtrl", "leftAlt", "rightAlt"};

constexpr std::array<const char*, static_cast<size_t>(GamepadButton::Count)> BUTTON_NAMES = {
    "buttonSouth", "buttonEast", "buttonWest", "buttonNorth", "leftShoulder", "rightShoulder", "start",
    "select", "leftStickPress", "rightStickPress", "dpad/up", "dpad/down", "dpad/left", "dpad/right"};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Index of a name in a table, comparing without case; -1 when absent.
template <size_t N>
int FindName(const std::array<const char*, N>& names, const std::string& lowered) {
    // Table names such as "upArrow" are mixed case, so they are lowered here; the caller must have
    // lowered its own text.
    for (size_t i = 0; i < N; ++i)
        if (Lower(names[i]) == lowered) return static_cast<int>(i);
    return -1;
}

} // namespace

const char* ControlPath::KeyName(platform::Key key) {
    // Key::Count, the value held by a path that names no key, falls outside the table and gives an
    // empty name.
    auto i = static_cast<size_t>(key);
    return i < KEY_NAMES.size() ? KEY_NAMES[i] : "";
}

const char* ControlPath::ButtonName(GamepadButton button) {
    auto i = static_cast<size_t>(button);
    return i < BUTTON_NAMES.size() ? BUTTON_NAMES[i] : "";
}

ControlPath ControlPath::Parse(std::string_view text) {
    ControlPath path = TryParse(text);
    if (!path.IsValid())
        Log::Warning("INPUT: unknown control path \"" + std::string(text) +
                     "\" (expected <Keyboard>/key, <Gamepad>/control or <OnScreen>/name); it reads as zero");
    return path;
}

ControlPath ControlPath::TryParse(std::string_view text) {
    ControlPath path;
    path.text_ = std::string(text);
    // split "<Device>/control"
    if (text.size() < 4 || text.front() != '<') return path;
    size_t close = text.find('>');
    // The length test must come before text[close + 1] is read. For "<Keyboard>/w" close is 9, the
    // device is the 8 characters from 1, and the control starts at 11.
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != '/') return path;
    std::string device = Lower(text.substr(1, close - 1));
    std::string control = Lower(text.substr(close + 2));
    if (control.empty()) return path;

    if (device == "keyboard") {
        int key = FindName(KEY_NAMES, control);
        if (key < 0) return path;
        path.keyboardKey_ = static_cast<platform::Key>(key);
        path.device_ = Device::Keyboard;
        // Uses the table's spelling, so "<keyboard>/UPARROW" becomes "<Keyboard>/upArrow".
        path.key_ = std::string("<Keyboard>/") + KEY_NAMES[static_cast<size_t>(key)];
    } else if (device == "gamepad") {
        // Only the first slash after the bracket splits the text, so "dpad/up" arrives whole and
        // matches its table entry.
        if (int button = FindName(BUTTON_NAMES, control); button >= 0) {
            path.gamepadControl_ = GamepadControl::Button;
            path.button_ = static_cast<GamepadButton>(button);
        } else if (control == "leftstick" || control == "rightstick") {
            path.gamepadControl_ = GamepadControl::Stick;
            path.stick_ = control == "leftstick" ? GamepadStick::Left : GamepadStick::Right;
        } else if (control == "lefttrigger" || control == "righttrigger") {
            path.gamepadControl_ = GamepadControl::Trigger;
            path.trigger_ = control == "lefttrigger" ? GamepadTrigger::Left : GamepadTrigger::Right;
        } else {
            return path;
        }
        path.device_ = Device::Gamepad;
        // Unlike a keyboard path, this keeps the lowered control: "<Gamepad>/buttonsouth".
        path.key_ = "<Gamepad>/" + control;
    } else if (device == "onscreen") {
        // any name: on-screen controls are made by the UI and name their own paths
        path.device_ = Device::OnScreen;
        path.key_ = "<OnScreen>/" + control;
    }
    // An unknown device also ends here, still invalid.
    return path;
}

} // namespace platform
