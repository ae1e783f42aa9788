#pragma once
// GameApp: the game in a window. Opens the window, the renderer, the UI drawing and audio,
// builds the world with its systems, loads the start-up scenes and runs frames until the player
// quits (or a frame count is reached), then saves and closes everything.

#include "platform/host/HostOptions.h"

#include <filesystem>
#include <optional>
#include <string>

struct GameOptions {
    std::filesystem::path dataDir;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    /// Scene to start in (empty: the home screen).
    std::string scene;
    /// Quit after this many frames (0: run until the window closes); such a run steps exactly
    /// 1/60 s of game time per frame.
    int frames = 0;
    /// Write a PNG of the last frame here (empty: none).
    std::string screenshot;
    /// Show the development overlay (frame time, level buttons).
    bool debugOverlay = false;
    /// How the desktop host simulates the mini-game host (launch options, adverts).
    platform::HostOptions host;
    /// Base address of conversion reports; overrides the data folder's sdk.json (empty: off).
    std::optional<std::string> conversionUrl;
};

/// Runs the game; returns the process exit code (1 when no window can open).
int RunGame(const GameOptions& options);
