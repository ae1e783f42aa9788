#pragma once
// A test world for the SDK layer: a scripted host, an in-memory store emptied before and after,
// and SDK settings with no conversion endpoint unless a test sets one.

#include "platform/host/Host.h"
#include "platform/store/Store.h"
#include "services/SdkSettings.h"
#include "tests/support/WorldTest.h"

#include <memory>

class SdkTestWorld : public WorldTest {
protected:
    SdkTestWorld() {
        platform::Store::Close();
        platform::Store::DeleteAll();
        SdkSettings::SetCurrent(SdkSettings{});
        host = new platform::ScriptedHost();
        platform::Host::Set(std::unique_ptr<platform::MiniGameHost>(host));
    }
    ~SdkTestWorld() override {
        platform::Host::Set(nullptr);
        platform::Store::Close();
        platform::Store::DeleteAll();
    }

    /// Settings with a conversion endpoint.
    static SdkSettings WithBaseUrl(const std::string& url) {
        SdkSettings settings;
        settings.conversionBaseUrl = url;
        return settings;
    }

    platform::ScriptedHost* host = nullptr;
};
