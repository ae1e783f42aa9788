/*
 * Picks the data folder by trying the option, then the environment, then the home folder, and only
 * builds the path without creating it.
 */
#include "app/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace {

constexpr const char* GAME_FOLDER = "knockabout";

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // no HOME (a service or a cleared environment): ask the password database
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no fixed limit, hence the 16384-byte fallback.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 even when no entry matches, so `found` must be tested too.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

} // namespace

std::filesystem::path ResolveDataDir(const std::string& option) {
    if (!option.empty()) return option;
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / GAME_FOLDER;
    return HomeFolder() / ".local" / "share" / GAME_FOLDER;
}
