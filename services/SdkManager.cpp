/*
 * Holds the SDK adapter and the device id for one run. When the run id changes, Instance replaces
 * the manager and destroys the old one together with its SDK, so neither may be held across runs.
 * InitializeManager settles the device id through the store and NewGuid, then makes the TTSdk and
 * starts it.
 */
#include "services/SdkManager.h"

#include "platform/store/Store.h"
#include "services/TTSdk.h"

#include <array>
#include <cstdint>
#include <random>

using platform::Log;
using platform::Store;

SdkManager& SdkManager::Instance() {
    // one manager per run of the game: a new world starts with a fresh, uninitialised one
    static std::unique_ptr<SdkManager> _instance;
    static int64_t run = -1;
    int64_t current = platform::Application::RunId();
    if (!_instance || run != current) {
        _instance = std::make_unique<SdkManager>();
        run = current;
    }
    return *_instance;
}

const char* SdkManager::PlatformName(SdkPlatform platform) {
    switch (platform) {
    case SdkPlatform::None:
        return "None";
    case SdkPlatform::Douyin:
        return "Douyin";
    }
    return "None";
}

std::string SdkManager::NewGuid() {
    std::random_device entropy;
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        // One 32-bit draw fills four bytes, lowest first: 0x11223344 is stored as 44 33 22 11.
        uint32_t word = entropy();
        for (size_t b = 0; b < 4; ++b)
            bytes[i + b] = static_cast<uint8_t>(word >> (8 * b));
    }
    // RFC 4122 version 4 (random) with the variant bits 10xx
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);
    // Six random bits stay: 0xff becomes 0xbf and 0x00 becomes 0x80, so the fourth group starts
    // with 8, 9, a or b.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += HEX[bytes[i] >> 4];
        text += HEX[bytes[i] & 0x0f];
    }
    return text;
}

void SdkManager::InitializeManager() {
    if (isInitialized_) return;
    // Set before the work, so a call that comes back in while Init runs returns at once and makes
    // no second SDK.
    isInitialized_ = true;

    // the device id is made once per install and kept for good
    _deviceId = Store::GetString(DEVICE_ID_KEY, "");
    if (_deviceId.empty()) {
        _deviceId = NewGuid();
        Store::SetString(DEVICE_ID_KEY, _deviceId);
        Store::Save();
    }
    Log::Info("Device ID: " + _deviceId);
    Log::Info("Attempting to initialize Douyin (TT) SDK.");

    sdk_ = std::make_unique<TTSdk>();
    sdkChannel_ = PlatformName(SdkPlatform::Douyin);
    sdk_->Init([] { Log::Info("SdkManager: Douyin SDK initialized successfully via TTSdk."); });
}
