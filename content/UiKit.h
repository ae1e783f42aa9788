#pragma once
// Building blocks for the game's screens, in the house look: rounded cards, big buttons with a
// darker bottom edge, bold white labels with a soft shadow, switches. Positions and sizes are
// reference pixels of the 1080x1920 canvas, y growing downward.

#include "platform/ui/Ui.h"

#include <string>

namespace UiKit {

// The palette of the menus.
inline constexpr platform::Color BACKDROP = platform::Color::Hex(0x2b3a67);
inline constexpr platform::Color CARD = platform::Color::Hex(0xfff7e8);
inline constexpr platform::Color INK = platform::Color::Hex(0x2d3047);
inline constexpr platform::Color PRIMARY = platform::Color::Hex(0xff9f1c);
inline constexpr platform::Color SECONDARY = platform::Color::Hex(0x3a86ff);
inline constexpr platform::Color GOOD = platform::Color::Hex(0x3ccf6e);

/// A full-screen canvas at the root of the scene being built.
platform::GameObject* MakeCanvas(const std::string& name, int sortOrder = 0);
/// A box placed by anchor and pivot.
platform::RectTransform* MakeRect(platform::GameObject* parent, const std::string& name, platform::Vector2 anchor,
                                  platform::Vector2 pivot, platform::Vector2 position, platform::Vector2 size);
/// A solid (optionally rounded) image filling its parent.
platform::UiImage* MakeFill(platform::GameObject* parent, const std::string& name, platform::Color color);
/// A rounded panel centred at a position that lets pointers through: corner radius, a darker bottom
/// edge of `edge` pixels (0: flat).
platform::UiImage* MakeRounded(platform::GameObject* parent, const std::string& name, platform::Vector2 centre,
                               platform::Vector2 size, platform::Color color, float radius, float edge = 0);
/// A rounded card centred at a position.
platform::UiImage* MakeCard(platform::GameObject* parent, const std::string& name, platform::Vector2 centre,
                            platform::Vector2 size, platform::Color color = CARD);
/// A label; white bold text with a shadow unless a colour is given.
platform::Text* MakeLabel(platform::GameObject* parent, const std::string& name, const std::string& text,
                          platform::Vector2 centre, platform::Vector2 size, float fontSize,
                          platform::Color color = platform::Color::white, bool shadow = true,
                          platform::TextAlignment alignment = platform::TextAlignment::Center);
/// A big rounded button with a caption; the face sinks onto its darker edge when pressed.
platform::Button* MakeButton(platform::GameObject* parent, const std::string& name, const std::string& caption,
                             platform::Vector2 centre, platform::Vector2 size = {520, 150},
                             platform::Color color = PRIMARY);
/// An on/off switch (a Toggle drawn as a track and a sliding knob).
platform::Toggle* MakeSwitch(platform::GameObject* parent, const std::string& name, platform::Vector2 centre);

} // namespace UiKit
