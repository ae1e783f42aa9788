/*
 * Loads the SDK settings and builds the conversion address from them. One process-wide slot holds
 * the settings in use: Current fills it from the default file on the first read and SetCurrent
 * overwrites it, so a SetCurrent made first keeps the file from being read. ConversionUrl checks
 * the base address anew on each call.
 */
#include "services/SdkSettings.h"

#include "platform/engine/Engine.h"

#include <fstream>
#include <optional>
#include <sstream>

using platform::Log;

namespace {
std::optional<SdkSettings>& CurrentSettings() {
    static std::optional<SdkSettings> settings;
    return settings;
}

constexpr const char* CONVERSION_PATH = "/api/v2/conversion";
} // namespace

std::filesystem::path SdkSettings::DefaultPath() {
    return std::filesystem::path(platform::Application::PersistentDataPath()) / FILE_NAME;
}

SdkSettings SdkSettings::Load(const std::filesystem::path& file) {
    SdkSettings settings;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Info("SDK: no settings file " + file.string() + ", using defaults");
        return settings;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!platform::JsonUtility::FromJsonOverwrite(text.str(), settings)) {
        Log::Warning("SDK: settings file " + file.string() + " is not a JSON object, using defaults");
        // A fresh record goes back, so nothing a failed parse may have written into settings gets
        // out.
        return SdkSettings{};
    }
    return settings;
}

SdkSettings SdkSettings::Load(const std::filesystem::path& file,
                              const std::optional<std::string>& conversionBaseUrl) {
    SdkSettings settings = Load(file);
    if (conversionBaseUrl) settings.conversionBaseUrl = *conversionBaseUrl;
    return settings;
}

const SdkSettings& SdkSettings::Current() {
    std::optional<SdkSettings>& settings = CurrentSettings();
    if (!settings) settings = Load(DefaultPath());
    return *settings;
}

void SdkSettings::SetCurrent(SdkSettings settings) {
    // Once the slot is filled this assigns in place, so a reference obtained from Current() stays
    // valid and shows the new values.
    CurrentSettings() = std::move(settings);
}

std::string SdkSettings::ConversionUrl(std::string* error) const {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::string();
    };
    if (conversionBaseUrl.empty()) return fail("conversion base URL is not set");
    bool web = conversionBaseUrl.starts_with("https://") || conversionBaseUrl.starts_with("http://");
    if (!web) return fail("conversion base URL '" + conversionBaseUrl + "' is not an http(s) address");
    // the base names a server (and maybe a prefix): drop a trailing slash so the path joins cleanly
    std::string base = conversionBaseUrl;
    // Index of the first character after the scheme, 8 for https and 7 for http. The loop stops
    // there, so it cannot eat the slashes of the scheme itself. A base ending in "/v1//" is cut to
    // "/v1", and the result ends in "/v1/api/v2/conversion".
    size_t server = base.find("://") + 3;
    while (base.size() > server && base.ends_with('/'))
        base.pop_back();
    if (base.size() <= server || base[server] == '/')
        return fail("conversion base URL '" + conversionBaseUrl + "' names no server");
    // The path is joined at the end, so behind a '?' or '#' it would become part of the query or
    // fragment.
    if (base.find_first_of("?#") != std::string::npos)
        return fail("conversion base URL '" + conversionBaseUrl + "' carries a query or fragment");
    return base + CONVERSION_PATH;
}
