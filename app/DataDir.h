#pragma once
// Where the game keeps the player's data: the --data-dir option when given, otherwise
// $XDG_DATA_HOME/knockabout, otherwise ~/.local/share/knockabout.

#include <filesystem>
#include <string>

/// The data folder for the command line's --data-dir value (empty when not given). Follows the
/// XDG base directory rules: a relative or empty XDG_DATA_HOME is ignored; without HOME the
/// home folder comes from the password database, and as a last resort the current folder.
std::filesystem::path ResolveDataDir(const std::string& option);
