/*
 * Converts raw command-line values into desktop host settings. Results are built or checked first
 * and handed over last, so a refusal changes nothing but the error text.
 */
#include "platform/host/HostOptions.h"

#include <cmath>

namespace platform {

bool ParseLaunchQuery(const std::vector<std::string>& pairs, HostStringMap& query, std::string* error) {
    HostStringMap parsed;
    for (const std::string& pair : pairs) {
        // Splits at the first '=': "a=b=c" gives key "a" with value "b=c", and "a=" gives an empty
        // value.
        size_t eq = pair.find('=');
        if (eq == std::string::npos || eq == 0) {
            if (error) *error = "launch query '" + pair + "' is not key=value";
            return false;
        }
        parsed[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    query = std::move(parsed);
    return true;
}

bool MakeDesktopHostSettings(const HostOptions& options, DesktopHostSettings& settings, std::string* error) {
    HostStringMap query;
    if (!ParseLaunchQuery(options.launchQuery, query, error)) return false;
    // The negated comparison refuses zero, negatives and NaN; the second test refuses infinity.
    if (!(options.rewardedVideoSeconds > 0) || !std::isfinite(options.rewardedVideoSeconds)) {
        if (error) *error = "advert length must be a positive number of seconds";
        return false;
    }
    settings.launchOptions.scene = options.launchScene;
    settings.launchOptions.query = std::move(query);
    settings.noHost = options.noHost;
    settings.adFail = options.adFail;
    settings.rewardedVideoSeconds = options.rewardedVideoSeconds;
    return true;
}

} // namespace platform
