#pragma once
// SdkSettings: the host-platform settings of the SDK layer, read from "sdk.json" in the data
// folder (fields as below; missing fields keep their defaults) and overridable by the app's
// command line. The advert unit ids and the attribution endpoint live here, not in code.

#include "platform/store/JsonUtility.h"

#include <filesystem>
#include <optional>
#include <string>

struct SdkSettings {
    /// File name of the settings in the data folder.
    static constexpr const char* FILE_NAME = "sdk.json";

    /// Base address of the conversion endpoint ("https://host[:port]"); reports are POSTed to
    /// it + "/api/v2/conversion". Empty: reports are built and logged but not sent.
    std::string conversionBaseUrl;
    /// The game's app id on the host (kept for the host's own tools; not passed by the game).
    std::string appId = "tt00a1b2c3d4e5f60718";
    /// The rewarded-video advert unit.
    std::string rewardedVideoAdUnitId = "rv0k4b0ut9a1m3u7n1";
    /// The interstitial advert unit.
    std::string interstitialAdUnitId = "in0k4b0ut9a1m3u7n2";
    /// Seconds a conversion report may take before it is given up.
    float reportTimeoutSeconds = 10.f;

    /// The settings file in the current data folder.
    static std::filesystem::path DefaultPath();
    /// Reads settings from a file: defaults when the file is missing (logged as info) or is not
    /// a JSON object (logged as a warning).
    static SdkSettings Load(const std::filesystem::path& file);
    /// Reads the settings file, then applies the command line: a given conversion base URL
    /// (even an empty one, which turns reports off) replaces the file's.
    static SdkSettings Load(const std::filesystem::path& file,
                            const std::optional<std::string>& conversionBaseUrl);
    /// The settings the SDK layer uses; loaded from DefaultPath() on first use unless set.
    static const SdkSettings& Current();
    /// Replaces the settings the SDK layer uses (the app, after applying its command line).
    static void SetCurrent(SdkSettings settings);
    /// The full conversion address, or empty (with the reason in `error`) when the base URL is
    /// empty or is not an http(s) address.
    std::string ConversionUrl(std::string* error = nullptr) const;
};

PLATFORM_JSON_RECORD(SdkSettings, conversionBaseUrl, appId, rewardedVideoAdUnitId, interstitialAdUnitId,
                     reportTimeoutSeconds)
