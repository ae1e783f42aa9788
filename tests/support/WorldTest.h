#pragma once
// A test fixture with a fresh world on a manual clock: tests build objects, step frames and
// read the results. Console logging is off; use platform::LogCapture to check log lines.

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <memory>

class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        platform::Log::SetConsoleEnabled(false);
        clock = std::make_shared<platform::ManualClock>();
        world = std::make_unique<platform::World>(clock);
    }
    ~WorldTest() override {
        world.reset();
        platform::Log::SetConsoleEnabled(true);
    }

    /// Runs frames of dt seconds each.
    void Step(int frames = 1, float dt = 1.f / 60.f) {
        for (int i = 0; i < frames; ++i) world->Step(dt);
    }
    /// Runs frames until this many seconds of clock time have passed.
    void RunFor(float seconds, float dt = 1.f / 60.f) {
        int frames = static_cast<int>(seconds / dt + 0.5f);
        Step(frames, dt);
    }

    std::shared_ptr<platform::ManualClock> clock;
    std::unique_ptr<platform::World> world;
};
