#pragma once
// A test world with a silent audio device and a host installed for the test; the host is
// removed (closing its overlays and restoring the sound) before the world goes.

#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/host/Host.h"
#include "tests/support/WorldTest.h"

#include <memory>
#include <utility>

class HostTestWorld : public WorldTest {
protected:
    HostTestWorld() {
        platform::Audio::SetDevice(std::make_unique<platform::NullAudioDevice>());
        platform::Audio::SetMuted(false);
    }
    ~HostTestWorld() override {
        platform::Host::Set(nullptr);
        world.reset();
        platform::Audio::SetMuted(false);
    }

    /// Installs a host and returns it.
    template <class T> T* Install(std::unique_ptr<T> host) {
        T* raw = host.get();
        platform::Host::Set(std::move(host));
        return raw;
    }
};
