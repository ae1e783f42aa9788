// The store inside a running world: writes reach the file within a second, and at pause and
// quit at once.

#include "platform/store/StoreSystem.h"
#include "tests/platform/store/StoreTestSupport.h"
#include "tests/support/WorldTest.h"

using namespace platform;

namespace {

// Adds a world with a StoreSystem to the store fixture, so the tests never call Store::Update or
// Store::Save themselves.
class StoreInWorld : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Log::SetConsoleEnabled(false);
        world = std::make_unique<World>(clock);
        world->GetSystem<StoreSystem>();
        ASSERT_TRUE(Store::Open(DbFile()));
    }
    void TearDown() override {
        // The world goes first, while the store is still open and has its test clock.
        world.reset();
        StoreFixture::TearDown();
    }
    bool OnDisk(const std::string& key) {
        auto rows = store_test::ReadRawRows(DbFile());
        return rows && rows->count(key) == 1;
    }
    void Frames(int n, double secondsEach) {
        for (int i = 0; i < n; ++i) {
            // Moved before Step, so the frame already sees its own time as passed.
            now_ += secondsEach; // the store's clock
            world->Step(static_cast<float>(secondsEach));
        }
    }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<World> world;
};

TEST_F(StoreInWorld, WritesReachTheFileWithinASecondOfFrames) {
    Store::SetInt("SoundOn", 0);
    Frames(50, 0.016); // 0.8 s
    EXPECT_FALSE(OnDisk("SoundOn"));
    // 70 frames of 0.016 s make 1.12 s, past the one-second delay.
    Frames(20, 0.016);
    EXPECT_TRUE(OnDisk("SoundOn"));
}

TEST_F(StoreInWorld, PauseAndQuitFlushAtOnce) {
    Store::SetString("user.dat", "{}");
    // The store's clock stands still in this test, so only the pause or the quit can have caused a
    // write.
    Application::SetPaused(true);
    EXPECT_TRUE(OnDisk("user.dat"));
    Application::SetPaused(false);
    Store::SetFloat("LevelListPosition", 0.5f);
    world->Quit();
    EXPECT_TRUE(OnDisk("LevelListPosition"));
}

} // namespace
