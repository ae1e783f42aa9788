// The knockabout executable: parses the command line and runs what it asks for.

#include "Version.h"
#include "app/CapturePreviews.h"
#include "app/DataDir.h"
#include "app/GameApp.h"
#include "app/PrefsCommand.h"
#include "app/SimCommand.h"
#include "content/GameplayScene.h"
#include "platform/engine/Log.h"

#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <iostream>
#include <regex>

// The options are written into `game` and the locals during the parse, then one of four paths
// runs: prefs, sim, the preview capture or the game itself. The subcommands return before --size
// is looked at, so a malformed size matters to the game alone.
int main(int argc, char** argv) {
    CLI::App app{"Knockabout, a casual 3D arena brawler", "knockabout"};
    app.set_version_flag("--version", "knockabout " KNOCKABOUT_VERSION);
    std::string dataDir;
    app.add_option("--data-dir", dataDir,
                   "Folder for the player's saved data (default: $XDG_DATA_HOME/knockabout)");
    GameOptions game;
    std::string size;
    app.add_option("--size", size, "Window size as WIDTHxHEIGHT (default 540x960)");
    app.add_flag("--fullscreen", game.fullscreen, "Start in fullscreen (F11 or Alt+Enter switches)");
    app.add_option("--scene", game.scene, "Start in this screen (Home, Settings, Gameplay, ...)");
    app.add_option("--frames", game.frames, "Quit after this many frames")->check(CLI::NonNegativeNumber);
    app.add_option("--screenshot", game.screenshot, "Write a PNG of the last frame to this file");
    app.add_flag("--debug", game.debugOverlay, "Show the development overlay (frame time, level buttons)");
    // Bound to a static of GameplayScene rather than to `game`, so it is set by the parse itself
    // and does not travel through RunGame.
    app.add_flag("--autoplay", GameplayScene::autoplay, "Matches start themselves and the autopilot plays the player's fighter");
    app.add_option("--launch-scene", game.host.launchScene, "Launch scene the host reports (021036: the sidebar)");
    app.add_option("--launch-query", game.host.launchQuery, "A key=value pair of the host's launch query (repeatable)");
    app.add_flag("--no-host", game.host.noHost, "Run as if outside the host (no container environment)");
    app.add_flag("--ad-fail", game.host.adFail, "Make every advert report an error");
    app.add_option("--ad-seconds", game.host.rewardedVideoSeconds, "Length of a rewarded video in seconds");
    std::string conversionUrl;
    auto* conversionOption = app.add_option("--conversion-url", conversionUrl,
                                            "Base address of conversion reports (empty turns them off)");
    // The command objects have to exist before the parse, which fills their members, and must live
    // until Run reads them.
    PrefsCommand prefs(app);
    SimCommand sim(app);
    CapturePreviews capturePreviews(app);

    try {
        // On help, --version and mistakes CLI11 throws; app.exit then prints the text and gives a
        // code, whose nonzero values all become USAGE_ERROR.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // help and --version exit with 0; every other mistake in the command line is a usage error
        return app.exit(e) == 0 ? 0 : PrefsCommand::USAGE_ERROR;
    }

    if (prefs.Chosen()) return prefs.Run(ResolveDataDir(dataDir), std::cout, std::cerr);
    if (sim.Chosen()) {
        // the output is the results; the log goes to the error stream, warnings and worse only
        spdlog::set_default_logger(spdlog::stderr_color_mt("sim"));
        platform::Log::SetConsoleLevel(platform::LogLevel::Warning);
        return sim.Run(std::cout, std::cerr);
    }
    if (capturePreviews.Chosen()) return capturePreviews.Run(std::cout, std::cerr);

    if (!size.empty()) {
        std::smatch m;
        // The whole text must match: `540x960` gives 540 and 960, while `540x` or `-1x5` is
        // refused. Five digits at most keep stoi within int, and the tests against 1 refuse
        // `0x960`.
        if (!std::regex_match(size, m, std::regex(R"((\d{1,5})x(\d{1,5}))")) || std::stoi(m[1]) < 1 ||
            std::stoi(m[2]) < 1) {
            std::cerr << "knockabout: --size wants WIDTHxHEIGHT, such as 540x960\n";
            return PrefsCommand::USAGE_ERROR;
        }
        game.width = std::stoi(m[1]);
        game.height = std::stoi(m[2]);
    }
    game.dataDir = ResolveDataDir(dataDir);
    // An empty address is a valid choice that turns reports off, so the option's count decides,
    // not the text; without the option GameOptions keeps its default.
    if (conversionOption->count() > 0) game.conversionUrl = conversionUrl;
    return RunGame(game);
}
