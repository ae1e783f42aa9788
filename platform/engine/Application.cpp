/*
 * Keeps the application's process-wide state in one static struct that the static methods read and
 * change. Quitting has two steps: Quit only raises a request flag, and NotifyQuitting later sets
 * the quitting flag and calls the quit listeners. BeginRun clears both flags and the pause state
 * for the next run, while listeners, the data path and the frame rate carry over.
 */
#include "platform/engine/Application.h"

#include "Version.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <vector>

extern char** environ;

namespace platform {
namespace {
struct AppState {
    bool quitRequested = false;
    bool quitting = false;
    bool paused = false;
    int64_t runId = 0;
    int targetFrameRate = 60;
    std::string dataPath;
    std::string lastUrl;
    bool openUrlEnabled = true;
    // Shared by both listener maps, so an id names one listener in total and RemoveListener can
    // erase it from both maps without knowing its kind.
    int nextId = 1;
    std::map<int, std::function<void(bool)>> pauseListeners;
    std::map<int, std::function<void()>> quitListeners;
};
AppState& App() {
    static AppState state;
    return state;
}

// Tries XDG_DATA_HOME, then HOME, then a folder relative to the working directory; a variable that
// is set but empty counts as unset. With only HOME=/home/a the result is
// /home/a/.local/share/knockabout.
std::string DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/knockabout";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/knockabout";
    return "knockabout-data";
}
} // namespace

void Application::Quit() { App().quitRequested = true; }
bool Application::IsQuitRequested() { return App().quitRequested; }
bool Application::IsQuitting() { return App().quitting; }

void Application::BeginRun() {
    AppState& app = App();
    app.quitRequested = false;
    app.quitting = false;
    app.paused = false;
    ++app.runId;
}

int64_t Application::RunId() { return App().runId; }

void Application::NotifyQuitting() {
    AppState& app = App();
    app.quitting = true;
    // Iterates over a copy, so a listener may add or remove listeners without invalidating the
    // loop; one removed during the round is still called.
    auto listeners = app.quitListeners;
    for (auto& [id, l] : listeners) l();
}

void Application::SetPaused(bool paused) {
    AppState& app = App();
    if (app.paused == paused) return;
    app.paused = paused;
    // The flag is already updated here, so code called from now on sees the new state in IsPaused.
    // The world is told before the listeners.
    if (World* world = World::Current()) world->SendApplicationPause(paused);
    auto listeners = app.pauseListeners;
    for (auto& [id, l] : listeners) l(paused);
}

bool Application::IsPaused() { return App().paused; }

int Application::AddPauseListener(std::function<void(bool)> listener) {
    int id = App().nextId++;
    App().pauseListeners[id] = std::move(listener);
    return id;
}

int Application::AddQuitListener(std::function<void()> listener) {
    int id = App().nextId++;
    App().quitListeners[id] = std::move(listener);
    return id;
}

void Application::RemoveListener(int id) {
    App().pauseListeners.erase(id);
    App().quitListeners.erase(id);
}

const std::string& Application::PersistentDataPath() {
    AppState& app = App();
    if (app.dataPath.empty()) app.dataPath = DefaultDataPath();
    std::error_code ec;
    std::filesystem::create_directories(app.dataPath, ec);
    return app.dataPath;
}

void Application::SetPersistentDataPath(std::string path) { App().dataPath = std::move(path); }
int Application::TargetFrameRate() { return App().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { App().targetFrameRate = fps; }
std::string Application::Identifier() { return "com.knockabout.game"; }
std::string Application::Version() { return KNOCKABOUT_VERSION; }
const std::string& Application::LastOpenedURL() { return App().lastUrl; }
void Application::SetOpenURLEnabled(bool enabled) { App().openUrlEnabled = enabled; }

bool Application::OpenURL(std::string_view url) {
    // Only web addresses, and nothing that a terminal or opener could read as extra input.
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    // The cast keeps bytes of 0x80 and up, which are negative where char is signed, from counting
    // as control characters below 0x20.
    bool clean = std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (!web || !clean) {
        Log::Warning("APP: refusing to open '" + std::string(url) + "' (only http and https addresses)");
        return false;
    }
    App().lastUrl = std::string(url);
    if (!App().openUrlEnabled) return true;
    // Start the desktop opener directly (no shell), with the address as one argument.
    std::string address(url);
    char program[] = "xdg-open";
    // The argument array needs mutable char pointers and a closing null, hence the local copies of
    // the program name and address.
    char* argv[] = {program, address.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warning("APP: could not start xdg-open to open " + address);
        return false;
    }
    return true;
}

} // namespace platform
