#include "AnimationTestSupport.h"

#include "platform/engine/Resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace platform;

namespace {

float YawAt(const AnimationClip& clip, const std::string& bone, float time) {
    Quaternion q;
    EXPECT_TRUE(clip.SampleRotation(clip.FindTrack(bone), time, q));
    // the angle from identity, signed by the rotation axis' y
    float angle = Quat::Angle(Quat::Identity(), q);
    return (q.y * q.w < 0) ? -angle : angle;
}

TEST(AnimationClipTest, SlerpsBetweenKeysAndClampsWithoutLoop) {
    auto clip = animtest::YawClip("Turn", "Head", 0, 90, 1.f, false);
    EXPECT_FLOAT_EQ(clip->Length(), 1.f);
    struct Case {
        float time, yawDeg;
    } cases[] = {{0, 0}, {0.25f, 22.5f}, {0.5f, 45}, {1, 90}, {-1, 0}, {3, 90}};
    for (const Case& c : cases)
        EXPECT_NEAR(YawAt(*clip, "Head", c.time), c.yawDeg, 0.05f) << "t=" << c.time;
}

TEST(AnimationClipTest, LoopingClipWrapsAndInterpolatesAcrossTheWrap) {
    // keys at 0 (0°) and 0.5 (60°) in a 1 s loop: 0.5..1 runs back from 60° to the first key
    AnimationClip clip("Sway");
    clip.AddRotationKey("Chest", 0, Vector3(0, 0, 0));
    clip.AddRotationKey("Chest", 0.5f, Vector3(0, 60, 0));
    clip.SetLength(1);
    clip.SetLoop(true);
    struct Case {
        float time, yawDeg;
    } cases[] = {{0.25f, 30}, {0.75f, 30}, {1.0f, 0}, {1.25f, 30}, {2.5f, 60}, {-0.25f, 30}};
    for (const Case& c : cases)
        EXPECT_NEAR(YawAt(clip, "Chest", c.time), c.yawDeg, 0.05f) << "t=" << c.time;
    EXPECT_FLOAT_EQ(clip.WrapTime(2.25f), 0.25f);
}

TEST(AnimationClipTest, PositionsLerpAndMissingTracksReportFalse) {
    AnimationClip clip("Bob");
    clip.AddPositionKey("Hips", 0, {0, 0, 0});
    clip.AddPositionKey("Hips", 2, {0, 0.2f, 0});
    Vector3 p;
    ASSERT_TRUE(clip.SamplePosition(clip.FindTrack("Hips"), 0.5f, p));
    EXPECT_NEAR(p.y, 0.05f, 1e-5f);
    Quaternion q;
    EXPECT_FALSE(clip.SampleRotation(clip.FindTrack("Hips"), 0.5f, q)); // no rotation keys
    EXPECT_EQ(clip.FindTrack("Head"), -1);
    EXPECT_FALSE(clip.SampleRotation(-1, 0, q));
}

// Sampling from a remembered key (as the animator does every frame) gives the very bits a
// fresh search gives: forward in small steps, across the wrap, backward, by jumps, outside the
// clip, and from a hint that is nonsense to begin with.
TEST(AnimationClipTest, SamplingFromARememberedKeyMatchesASearchBitForBit) {
    for (bool loop : {true, false}) {
        AnimationClip clip("Uneven");
        // keys at uneven times, none at 0 or at the end, so every branch of the search is used
        const float keyTimes[] = {0.1f, 0.15f, 0.4f, 0.7f, 0.95f};
        for (int k = 0; k < 5; ++k) {
            clip.AddRotationKey("Chest", keyTimes[k], Vector3(10.f * k, 25.f * k - 40, 5.f * k * k));
            clip.AddPositionKey("Chest", keyTimes[k], Vector3(0.01f * k, 0.2f - 0.03f * k * k, 0.f));
        }
        clip.SetLength(1.2f);
        clip.SetLoop(loop);
        const int track = clip.FindTrack("Chest");
        std::vector<float> times;
        for (float t = 0; t < 3.f; t += 0.013f) times.push_back(t); // forward, wrapping twice
        for (float t : {2.9f, 1.f, 0.12f, 0.1f, 0.0999f, 0.95f, 1.19f, 1.2f, -0.3f, 7.77f, 0.4f, 0.4f})
            times.push_back(t); // backward, jumps, exactly on keys, outside the clip
        int rotationHint = -7, positionHint = 1000;
        for (float t : times) {
            Quaternion searched, remembered;
            Vector3 searchedAt, rememberedAt;
            ASSERT_TRUE(clip.SampleRotation(track, t, searched));
            ASSERT_TRUE(clip.SampleRotationAt(track, clip.WrapTime(t), remembered, rotationHint));
            ASSERT_TRUE(clip.SamplePosition(track, t, searchedAt));
            ASSERT_TRUE(clip.SamplePositionAt(track, clip.WrapTime(t), rememberedAt, positionHint));
            EXPECT_EQ(std::memcmp(&searched, &remembered, sizeof searched), 0) << "loop " << loop << " t=" << t;
            EXPECT_EQ(std::memcmp(&searchedAt, &rememberedAt, sizeof searchedAt), 0) << "loop " << loop << " t=" << t;
        }
    }
    // a track without keys of that kind, or no track, still reports false
    AnimationClip clip("Bob");
    clip.AddPositionKey("Hips", 0, {0, 0, 0});
    Quaternion q;
    int hint = 0;
    EXPECT_FALSE(clip.SampleRotationAt(clip.FindTrack("Hips"), 0.f, q, hint));
    EXPECT_FALSE(clip.SampleRotationAt(-1, 0.f, q, hint));
}

// Between two keys a clip slerps, exactly as Quat::Slerp does, whatever order the keys came in:
// keys added out of order and replaced, a key on the far hemisphere of its neighbour, two keys
// so close that slerp mixes them linearly, and the loop's wrap from the last key to the first.
TEST(AnimationClipTest, SamplesAreTheSlerpOfTheNeighbouringKeysBitForBit) {
    const Quaternion turned = Quat::Euler(20, 70, -10);
    const Quaternion kept[] = {Quat::Euler(0, 10, 0), turned, -Quat::Euler(25, 80, -5),
                                glm::normalize(Quat::Euler(25, 80, -5) + Quaternion(0, 1e-5f, 0, 0))};
    const float times[] = {0, 0.25f, 0.5f, 0.75f}; // exact in binary, so a midpoint is t = 0.5
    AnimationClip clip("Shuffled");
    clip.AddRotationKey("Head", times[2], kept[2]);
    clip.AddRotationKey("Head", times[3], Quat::Euler(90, 0, 0)); // replaced below
    clip.AddRotationKey("Head", times[0], Quat::Euler(0, -120, 0)); // replaced below
    clip.AddRotationKey("Head", times[1], turned);
    clip.AddRotationKey("Head", times[0], kept[0]);
    clip.AddRotationKey("Head", times[3], kept[3]);
    clip.SetLength(1);
    clip.SetLoop(true);
    const int track = clip.FindTrack("Head");
    ASSERT_EQ(clip.Tracks()[track].rotations.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        // the midpoint of each span, the last one across the wrap to the first key
        const Quaternion& from = clip.Tracks()[track].rotations[k].value;
        const Quaternion& to = clip.Tracks()[track].rotations[(k + 1) % 4].value;
        Quaternion sampled;
        ASSERT_TRUE(clip.SampleRotation(track, times[k] + 0.125f, sampled));
        const Quaternion expected = Quat::Slerp(from, to, 0.5f);
        EXPECT_EQ(std::memcmp(&sampled, &expected, sizeof sampled), 0) << "span " << k;
        // a quarter of the way, and on the key itself
        ASSERT_TRUE(clip.SampleRotation(track, times[k] + 0.0625f, sampled));
        const Quaternion quarter = Quat::Slerp(from, to, 0.25f);
        EXPECT_EQ(std::memcmp(&sampled, &quarter, sizeof sampled), 0) << "span " << k;
        ASSERT_TRUE(clip.SampleRotation(track, times[k], sampled));
        const Quaternion onKey = Quat::Slerp(from, to, 0.f);
        EXPECT_EQ(std::memcmp(&sampled, &onKey, sizeof sampled), 0) << "key " << k;
        EXPECT_LT(Quat::Angle(clip.Tracks()[track].rotations[k].value, kept[k]), 1e-3f) << "key " << k;
    }
}

TEST(AnimationClipTest, KeysAtTheSameTimeReplaceAndEventsStaySorted) {
    AnimationClip clip;
    clip.AddRotationKey("Head", 0.5f, Vector3(0, 10, 0));
    clip.AddRotationKey("Head", 0.5f, Vector3(0, 20, 0));
    clip.AddRotationKey("Head", 0.1f, Vector3(0, 0, 0));
    ASSERT_EQ(clip.Tracks()[0].rotations.size(), 2u);
    EXPECT_FLOAT_EQ(clip.Tracks()[0].rotations[0].time, 0.1f);
    clip.AddEvent("late", 0.4f);
    clip.AddEvent("early", 0.2f);
    ASSERT_EQ(clip.Events().size(), 2u);
    EXPECT_EQ(clip.Events()[0].name, "early");
}

TEST(AnimationClipTest, ReadsJsonAndWritesItBack) {
    const char* text = R"({"name": "Wave", "length": 1.0, "loop": true, "positionMode": "offset",
        "tracks": {"RightUpperArm": {"rotations": [[0, 0, 0, 90], [0.5, 0, 0, 150]]},
                   "Hips": {"positions": [[0, 0, 0.1, 0]]}},
        "events": [{"name": "wave", "time": 0.25}]})";
    auto clip = AnimationClip::FromJson(text);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Wave");
    EXPECT_TRUE(clip->Loop());
    EXPECT_FLOAT_EQ(clip->Length(), 1.f);
    EXPECT_EQ(clip->PositionMode(), ClipPositionMode::OffsetFromRest);
    ASSERT_EQ(clip->Events().size(), 1u);
    EXPECT_FLOAT_EQ(clip->Events()[0].time, 0.25f);
    Quaternion q;
    ASSERT_TRUE(clip->SampleRotation(clip->FindTrack("RightUpperArm"), 0.25f, q));
    EXPECT_LT(Quat::Angle(q, Quat::Euler(0, 0, 120)), 0.05f);

    auto copy = AnimationClip::FromJson(clip->ToJson());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Tracks().size(), clip->Tracks().size());
    for (float t : {0.f, 0.3f, 0.7f, 0.95f}) {
        Quaternion a, b;
        clip->SampleRotation(clip->FindTrack("RightUpperArm"), t, a);
        copy->SampleRotation(copy->FindTrack("RightUpperArm"), t, b);
        EXPECT_LT(Quat::Angle(a, b), 0.01f) << t;
    }
    EXPECT_EQ(copy->Events()[0].name, "wave");
}

TEST(AnimationClipTest, LoadsAClipFromTheResourceFolders) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("anim_clip_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Animations");
    std::ofstream(folder / "Animations" / "Nod.json")
        << R"({"name": "Nod", "tracks": {"Head": {"rotations": [[0, 0, 0, 0], [0.4, 20, 0, 0]]}}})";
    const auto roots = Resources::Roots();
    Resources::SetRoots({folder});
    auto clip = AnimationClip::Load("Animations/Nod");
    Resources::SetRoots(roots);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Nod");
    EXPECT_FLOAT_EQ(clip->Length(), 0.4f); // the last key's time without an explicit length
    EXPECT_FALSE(clip->Loop());
}

TEST(AnimationClipTest, BadJsonIsLoggedAndGivesNull) {
    LogCapture log;
    Log::SetConsoleEnabled(false);
    struct Case {
        const char* text;
        const char* logged;
    } cases[] = {
        {"not json", "does not parse"},
        {R"({"tracks": {"Head": {"rotations": [[0, 1]]}}})", "needs 4 or 5 numbers"},
        {R"({"events": [{"time": 1}]})", "bad data"},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_EQ(AnimationClip::FromJson(c.text), nullptr) << c.text;
        EXPECT_EQ(log.Count(LogLevel::Error, c.logged), 1) << c.text;
    }
    log.Clear();
    EXPECT_EQ(AnimationClip::Load("Animations/NoSuchClip"), nullptr);
    EXPECT_TRUE(log.Contains("ANIMATION: clip Animations/NoSuchClip not found"));
    Log::SetConsoleEnabled(true);
}

} // namespace
