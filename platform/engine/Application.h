#pragma once
// Application-wide state: quitting, pause/resume notifications, the persistent data folder,
// the target frame rate, the identifier and opening web pages.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Application {
public:
    /// Asks the main loop to quit after this frame.
    static void Quit();
    /// True once quit was asked for.
    static bool IsQuitRequested();
    /// True once the quit notification went out (services refuse to hand themselves out).
    static bool IsQuitting();
    /// Marks the start of a new run (a new world); clears the quit state.
    static void BeginRun();
    /// A number that changes with every run, so per-run statics can tell a new run.
    static int64_t RunId();

    /// Sends the pause (true) or resume (false) notification once per change.
    static void SetPaused(bool paused);
    static bool IsPaused();
    /// Listens for pause changes; returns an id for RemoveListener.
    static int AddPauseListener(std::function<void(bool)> listener);
    /// Listens for the quit notification; returns an id for RemoveListener.
    static int AddQuitListener(std::function<void()> listener);
    static void RemoveListener(int id);

    /// Folder for saved data; created on first use.
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    /// Frames per second the main loop paces to (0 or less: as fast as possible).
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// The application's identifier ("com.knockabout.game").
    static std::string Identifier();
    /// The game's version string.
    static std::string Version();
    /// Opens an http or https address in the desktop's browser without a shell; false when
    /// the address is refused or no opener could start.
    static bool OpenURL(std::string_view url);
    /// The address given to the last OpenURL call (for tests and the desktop host).
    static const std::string& LastOpenedURL();
    /// Turns the real opener off (tests): OpenURL only records the address.
    static void SetOpenURLEnabled(bool enabled);

    /// Called by the world when it sends the quit notification.
    static void NotifyQuitting();
};

} // namespace platform
