#pragma once
// UiKey: the keys the UI reacts to, named apart from any windowing library.

namespace platform {

/// Editing and navigation keys (typed characters arrive as text instead).
enum class UiKey { Backspace, Delete, Left, Right, Up, Down, Home, End, Enter, Escape };

} // namespace platform
