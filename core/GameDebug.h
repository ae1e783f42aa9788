#pragma once
// GameDebug: the development overlay. It always measures the smoothed frame time; with debug on
// it draws the frame time and rate in the top-left corner and two buttons that step the
// player's level down or up and restart the match.

#include "platform/gui/Gui.h"

#include <string>

class GameDebug : public platform::GuiBehaviour {
    PLATFORM_COMPONENT(GameDebug)

    /// Draw the overlay.
    bool debug = false;
    /// Smoothed unscaled frame time in seconds.
    float deltaTime = 0;

    /// The label text, "16.7 ms (60 fps)".
    std::string Label() const;
    /// Level up by one and restart the match.
    void Next();
    /// Level down by one (no lower bound) and restart the match.
    void Prev();

    void Update() override;
    void OnGUI() override;
    bool DrawsGui() const override { return debug; }
};
