// The knockabout executable: parses the command line and runs what it asks for.

#include "Version.h"
#include "app/DataDir.h"
#include "app/PrefsCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Knockabout, a casual 3D arena brawler", "knockabout"};
    app.set_version_flag("--version", "knockabout " KNOCKABOUT_VERSION);
    std::string dataDir;
    app.add_option("--data-dir", dataDir,
                   "Folder for the player's saved data (default: $XDG_DATA_HOME/knockabout)");
    PrefsCommand prefs(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // help and --version exit with 0; every other mistake in the command line is a usage error
        return app.exit(e) == 0 ? 0 : PrefsCommand::USAGE_ERROR;
    }

    if (prefs.Chosen()) return prefs.Run(ResolveDataDir(dataDir), std::cout, std::cerr);

    std::cout << "knockabout: the game window is not built yet (try `knockabout prefs list`)\n";
    return 0;
}
