#pragma once
// SdkManager: the SDK layer's service. It gives the install a persistent device id, makes the
// host-platform implementation (the Douyin adapter) and starts it. A plain object with one
// instance per run, made on first use.

#include "services/IAdSdk.h"

#include <memory>
#include <string>

class SdkManager {
public:
    /// The host platforms the layer knows.
    enum class SdkPlatform : int32_t { None = 0, Douyin = 1 };
    /// Store key of the install's device id.
    static constexpr const char* DEVICE_ID_KEY = "deviceId";

    /// The one manager of this run, made on first use.
    static SdkManager& Instance();

    /// True once InitializeManager has run.
    bool IsInitialized() const { return isInitialized_; }
    /// Marks the manager initialised or not.
    void SetIsInitialized(bool value) { isInitialized_ = value; }
    /// The live implementation; null until InitializeManager.
    IAdSdk* Sdk() const { return sdk_.get(); }
    /// Replaces the implementation (a test, or a platform without a host).
    void SetSdk(std::unique_ptr<IAdSdk> sdk) { sdk_ = std::move(sdk); }
    /// The name of the chosen platform ("Douyin"); empty until chosen.
    const std::string& SdkChannel() const { return sdkChannel_; }
    /// Sets the name of the chosen platform.
    void SetSdkChannel(std::string value) { sdkChannel_ = std::move(value); }

    /// Reads or makes the device id, makes the Douyin adapter and starts it; once per run.
    void InitializeManager();
    /// The install's device id; empty before InitializeManager.
    const std::string& GetDeviceId() const { return _deviceId; }

    /// The name of a platform ("None", "Douyin").
    static const char* PlatformName(SdkPlatform platform);
    /// A new random id: 36 characters, lower-case hex in groups of 8-4-4-4-12 (a version-4 GUID
    /// from the system's entropy source, so two installs never share a seeded sequence).
    static std::string NewGuid();

private:
    bool isInitialized_ = false;
    std::unique_ptr<IAdSdk> sdk_;
    std::string sdkChannel_;
    std::string _deviceId;
};
