/*
 * Checks the SoundManager from the request for a named effect down to the play events that reach
 * the audio device. The fixture writes short silent WAV files to a scratch folder, points the
 * audio layer at it and installs a recording device, so tests can ask which clip was played, how
 * loud and on which voice. Settings switches, the manager's clip cache and the log are the other
 * things the tests watch. The effect name table in SFXConst is checked against the same clip
 * files, and the music loop is followed through switches, frames and a sleeping object.
 */
#include "core/SoundManager.h"
#include "core/SFXConst.h"
#include "core/UserSettings.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/store/Store.h"
#include "tests/support/WorldTest.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Every effect name the table can hand out, plus the music.
const std::vector<std::string> ALL_CLIPS = {
    "punch-1",  "punch-2",  "punch-3",       "punch-4",       "punch-5",    "punch-8",
    "punch-9",  "hurt-1",   "hurt-2",        "hurt-3",        "hurt-4",     "hurt-5",
    "impact-6", "impact-7", "pistol-shot-1", "pistol-shot-2", "collect-04", "music-loop"};

// A world with the recording audio device, settings in memory and a scratch clip folder
// holding a short silent WAV for every name in ALL_CLIPS under "Sounds/".
class SoundManagerTest : public WorldTest {
protected:
    void SetUp() override {
        // Stored settings outlive a single test, so they are cleared before the SoundManager is
        // first looked up; a switch left off by an earlier test would silence this one.
        Store::DeleteAll();
        // Process id and test name together keep the folders of parallel runs and of different
        // tests apart.
        root = std::filesystem::temp_directory_path() /
               ("kb-sound-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an aborted run with the same process id may have left behind.
        std::filesystem::remove_all(root);
        for (const std::string& name : ALL_CLIPS)
            WriteWav(root / "Sounds" / (name + ".wav"), 0.25);
        Audio::SetSearchRoots({root});
        // Clips loaded under earlier search roots must not answer for the new folder.
        Audio::UnloadClips();
        recorder = &RecordingAudioDevice::Install();
        Audio::SetMasterVolume(1.0f);
        Audio::SetMuted(false);
    }
    void TearDown() override {
        // The device is closed and the clips are dropped before their files are deleted.
        Audio::Close();
        Audio::UnloadClips();
        Audio::SetSearchRoots({});
        Store::DeleteAll();
        std::filesystem::remove_all(root);
    }

    // A mono 16-bit 22.05 kHz silent WAV lasting `seconds`.
    static void WriteWav(const std::filesystem::path& file, double seconds) {
        // The parent folder may not exist yet: "Sounds" is made by the first clip, "Effects" by
        // the test that writes there.
        std::filesystem::create_directories(file.parent_path());
        // The frame count is cut to a whole number: 0.25 s at 22050 gives 5512.5, so 5512 frames
        // and 11024 data bytes.
        const uint32_t rate = 22050, frames = static_cast<uint32_t>(seconds * rate), dataBytes = frames * 2;
        // 44 bytes of header, then the samples. Filling with zeros already makes the samples
        // silent, so only the header has to be written below.
        std::vector<char> bytes(44 + dataBytes, 0);
        // Copies the value in the machine's own byte order, while WAV fields are little-endian, so
        // the helper relies on a little-endian machine.
        auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
        auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
        std::memcpy(&bytes[0], "RIFF", 4);
        // The RIFF size leaves out the first 8 bytes of the file: 44 + 11024 - 8 = 11060 for a
        // 0.25 s clip.
        put32(4, 36 + dataBytes);
        std::memcpy(&bytes[8], "WAVEfmt ", 8);
        put32(16, 16);       // fmt chunk size
        put16(20, 1);        // PCM
        put16(22, 1);        // mono
        put32(24, rate);     // frames per second
        put32(28, rate * 2); // bytes per second
        put16(32, 2);        // bytes per frame
        put16(34, 16);       // bits per sample
        std::memcpy(&bytes[36], "data", 4);
        put32(40, dataBytes);
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // The play requests for one clip path.
    std::vector<AudioEvent> PlaysOf(const std::string& path) const {
        // The result is a copy taken at this moment and in recorded order; a test has to call
        // again after further requests.
        std::vector<AudioEvent> out;
        for (const AudioEvent& e : recorder->Plays())
            if (e.clipPath == path) out.push_back(e);
        return out;
    }
    // How many effect plays reached the device (the music loop not counted).
    int EffectPlays() const {
        int n = 0;
        // Effects are told from the music by the loop flag alone, so a looping effect would not be
        // counted.
        for (const AudioEvent& e : recorder->Plays())
            n += e.loop ? 0 : 1;
        return n;
    }

    std::filesystem::path root;
    // Set by SetUp and borrowed from Install, which returns a reference; the fixture does not free
    // it.
    RecordingAudioDevice* recorder = nullptr;
};

TEST_F(SoundManagerTest, InstanceLivesOnItsOwnObjectWithSeparateEffectAndMusicSources) {
    SoundManager* sm = SoundManager::Instance();
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->GetGameObject()->Name(), "SoundManager (Singleton)");
    EXPECT_EQ(SoundManager::Instance(), sm);
    ASSERT_TRUE(sm->sfxAS);
    ASSERT_TRUE(sm->musicAS);
    EXPECT_NE(sm->sfxAS.Get(), sm->musicAS.Get());
    EXPECT_EQ(sm->sfxAS->GetGameObject(), sm->GetGameObject());
    EXPECT_EQ(sm->resourceFolder, "Sounds");
    EXPECT_FLOAT_EQ(sm->VolumeMultiplier(), 1.0f);
    // The music loop starts with the manager, yet it does not show up here: the cache fills
    // through effect requests.
    EXPECT_TRUE(sm->Dict().empty());
}

TEST_F(SoundManagerTest, UsesTheSourceAlreadyOnItsObject) {
    GameObject* object = GameObject::Create("Audio");
    // The source has to be on the object before the manager is added, so that the manager finds it
    // and adopts it as sfxAS.
    auto* own = object->AddComponent<AudioSource>();
    auto* sm = object->AddComponent<SoundManager>();
    EXPECT_EQ(sm->sfxAS.Get(), own);
    EXPECT_EQ(SoundManager::Instance(), sm); // found in the scene, not created anew
    sm->PlaySFX("punch-1", 1.0f);
    ASSERT_EQ(PlaysOf("Sounds/punch-1").size(), 1u);
}

TEST_F(SoundManagerTest, PlaysTheClipFromTheFolderAtMultipliedVolumeAndCachesIt) {
    SoundManager* sm = SoundManager::Instance();
    sm->SetVolumeMultiplier(0.5f); // what a match sets
    sm->PlaySFX("punch-3", 1.0f);
    std::vector<AudioEvent> plays = PlaysOf("Sounds/punch-3");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_FALSE(plays[0].loop);
    // The field holds the product of request and multiplier, 1.0 * 0.5, not the volume that was
    // asked for.
    EXPECT_FLOAT_EQ(sm->volume, 0.5f);
    ASSERT_EQ(sm->Dict().count("punch-3"), 1u);
    EXPECT_EQ(sm->Dict().at("punch-3")->Path(), "Sounds/punch-3");

    // the second request takes the cached clip even after the file is gone
    std::filesystem::remove(root / "Sounds" / "punch-3.wav");
    // Empties the audio layer's own cache as well, so the replay below can only be served from the
    // manager's Dict. It plays at 0.6 * 0.5 = 0.3.
    Audio::UnloadClips();
    sm->PlaySFX("punch-3", 0.6f);
    plays = PlaysOf("Sounds/punch-3");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.3f);
}

TEST_F(SoundManagerTest, SoundSwitchOffPlaysAndLoadsNothingButRecordsTheVolume) {
    UserSettings::Instance()->SetSoundOn(false);
    SoundManager* sm = SoundManager::Instance();
    sm->SetVolumeMultiplier(0.5f);
    LogCapture log;
    sm->PlaySFX("punch-1", 0.8f);
    sm->PlaySFX("no-such-clip", 1.0f); // not even looked up: no error
    // The last request counts: 1.0 * 0.5 = 0.5 has replaced the 0.4 of the first one, although
    // neither was played.
    EXPECT_FLOAT_EQ(sm->volume, 0.5f);
    EXPECT_EQ(EffectPlays(), 0);
    EXPECT_TRUE(sm->Dict().empty());
    EXPECT_EQ(log.Count("not exist"), 0);

    UserSettings::Instance()->SetSoundOn(true);
    sm->PlaySFX("punch-1", 0.8f);
    ASSERT_EQ(PlaysOf("Sounds/punch-1").size(), 1u);
    EXPECT_FLOAT_EQ(PlaysOf("Sounds/punch-1")[0].volume, 0.4f);
}

TEST_F(SoundManagerTest, MissingClipLogsOnEveryRequestAndIsLookedUpAgain) {
    struct Case {
        std::string folder, key, text;
    };
    const Case cases[] = {
        {"Sounds", "punch-7", "Sounds/punch-7 not exist"},
        {"Effects", "punch-1", "Effects/punch-1 not exist"},
    };
    SoundManager* sm = SoundManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sm->resourceFolder = c.folder;
        // The cache is keyed by the bare clip name without the folder, so an entry from the
        // previous folder could answer for the new one.
        sm->Dict().clear();
        recorder->ClearEvents();
        LogCapture log;
        sm->PlaySFX(c.key, 1.0f);
        sm->PlaySFX(c.key, 1.0f);
        EXPECT_EQ(log.Count(LogLevel::Error, c.text), 2);
        EXPECT_EQ(EffectPlays(), 0);
        // A failed lookup leaves no entry, which is why the second request searches, and logs,
        // again.
        EXPECT_EQ(sm->Dict().count(c.key), 0u);
    }

    // once the clip shows up the next request finds it
    WriteWav(root / "Effects" / "punch-1.wav", 0.1);
    LogCapture log;
    sm->PlaySFX("punch-1", 1.0f);
    EXPECT_EQ(log.Count("not exist"), 0);
    EXPECT_EQ(PlaysOf("Effects/punch-1").size(), 1u);
}

TEST_F(SoundManagerTest, EffectsRequestedInOneFrameOverlap) {
    SoundManager* sm = SoundManager::Instance();
    Step();
    sm->PlaySFX("punch-1", 1.0f);
    sm->PlaySFX("punch-1", 1.0f);
    sm->PlaySFX("hurt-2", 1.0f);
    std::vector<AudioEvent> plays = recorder->Plays();
    // Voices of the effects alone; the music loop holds a voice of its own and is filtered out.
    std::vector<int> voices;
    for (const AudioEvent& e : plays)
        if (!e.loop) voices.push_back(e.voice);
    ASSERT_EQ(voices.size(), 3u);
    for (int v : voices)
        EXPECT_TRUE(recorder->IsPlaying(v)) << "voice " << v;
    // A set drops repeats, so three entries mean three separate voices, even for the two requests
    // of the same clip.
    EXPECT_EQ(std::set<int>(voices.begin(), voices.end()).size(), 3u);
    EXPECT_TRUE(sm->IsMusicPlaying()); // effects never cut the music

    recorder->AdvanceSeconds(0.3); // past the 0.25 s clips
    for (int v : voices)
        EXPECT_FALSE(recorder->IsPlaying(v));
    EXPECT_TRUE(sm->IsMusicPlaying());
}

TEST_F(SoundManagerTest, VariantTableDrawsEveryListedNameAndNothingElse) {
    struct Case {
        const char* property;
        std::function<std::string()> read;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {"PUNCH", SFXConst::PUNCH, {"punch-1", "punch-2"}},
        {"PUNCH_HEAVY", SFXConst::PUNCH_HEAVY, {"punch-3"}},
        {"HURT", SFXConst::HURT, {"hurt-1", "hurt-2", "hurt-3", "hurt-4", "hurt-5"}},
        {"BULLET_HIT", SFXConst::BULLET_HIT, {"impact-6"}},
        {"THROW_HIT", SFXConst::THROW_HIT, {"impact-7"}},
        {"SHOOT_PISTOL", SFXConst::SHOOT_PISTOL, {"pistol-shot-1"}},
        {"SHOOT_HEAVY", SFXConst::SHOOT_HEAVY, {"pistol-shot-2"}},
        {"LIGHT_COLLISION", SFXConst::LIGHT_COLLISION, {"punch-4", "punch-5"}},
        {"HEAVY_COLLISION", SFXConst::HEAVY_COLLISION, {"punch-8", "punch-9"}},
        {"COLLECT_COIN", SFXConst::COLLECT_COIN, {"collect-04"}},
    };
    // A fixed seed makes the draws, and so the result, repeatable.
    Random::InitState(7);
    SoundManager* sm = SoundManager::Instance();
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        std::set<std::string> seen;
        // With five even variants the chance that 400 draws miss a given one is 0.8 to the power
        // of 400, practically zero, so a missing name points to the table.
        for (int i = 0; i < 400; ++i) {
            std::string name = c.read();
            seen.insert(name);
            // Playing just the first 20 draws of each row bounds the work: ten rows give the 200
            // plays expected at the end.
            if (i < 20) sm->PlaySFX(name, 1.0f); // every drawn name is a clip that plays
        }
        EXPECT_EQ(seen, c.names);
    }
    EXPECT_EQ(log.Count("not exist"), 0);
    EXPECT_EQ(EffectPlays(), 20 * static_cast<int>(std::size(cases)));
}

TEST_F(SoundManagerTest, PunchVariantsAreRoughlyEvenlyDrawn) {
    Random::InitState(11);
    int ones = 0;
    // For 2000 fair picks the standard deviation is sqrt(2000 * 0.5 * 0.5), about 22.4, which is
    // where the tolerance below comes from.
    const int reads = 2000;
    for (int i = 0; i < reads; ++i)
        ones += SFXConst::PUNCH() == "punch-1" ? 1 : 0;
    // a fair pick lands within 5 standard deviations (about 112) of 1000
    EXPECT_NEAR(ones, reads / 2, 112);
}

TEST_F(SoundManagerTest, MusicFollowsTheSwitchAtOnceOrByTheNextFrame) {
    SoundManager* sm = SoundManager::Instance();
    // the switch is on by default: the loop starts with the manager, quieter than effects
    std::vector<AudioEvent> music = PlaysOf("Sounds/music-loop");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_FLOAT_EQ(music[0].volume, sm->musicVolume);
    EXPECT_LT(sm->musicVolume, 1.0f);
    EXPECT_TRUE(sm->IsMusicPlaying());

    // the settings screen flips the switch and asks for a refresh: it stops at once
    UserSettings::Instance()->SetMusicOn(false);
    sm->RefreshMusic();
    EXPECT_FALSE(sm->IsMusicPlaying());
    // The snapshot taken at the start still names the first loop's voice, so this checks the
    // device and not just the manager's own answer.
    EXPECT_FALSE(recorder->IsPlaying(music[0].voice));

    // flipped back without a refresh: the next frame picks it up
    UserSettings::Instance()->SetMusicOn(true);
    // Changing the setting alone starts nothing; the manager compares switch and playback when a
    // frame runs or when RefreshMusic is called.
    EXPECT_FALSE(sm->IsMusicPlaying());
    Step();
    EXPECT_TRUE(sm->IsMusicPlaying());
    EXPECT_EQ(PlaysOf("Sounds/music-loop").size(), 2u);
    Step(10); // no restarts while it plays
    EXPECT_EQ(PlaysOf("Sounds/music-loop").size(), 2u);

    // the sound switch leaves the music alone
    UserSettings::Instance()->SetSoundOn(false);
    Step();
    EXPECT_TRUE(sm->IsMusicPlaying());
}

TEST_F(SoundManagerTest, MusicOffAtStartUpStaysSilentAndComesBackAfterTheObjectSleeps) {
    // Must come before the first Instance call, because the manager starts the loop as soon as it
    // exists and the switch is on.
    UserSettings::Instance()->SetMusicOn(false);
    SoundManager* sm = SoundManager::Instance();
    Step(3);
    EXPECT_TRUE(PlaysOf("Sounds/music-loop").empty());
    EXPECT_FALSE(sm->IsMusicPlaying());

    UserSettings::Instance()->SetMusicOn(true);
    sm->RefreshMusic();
    EXPECT_TRUE(sm->IsMusicPlaying());
    // a sleeping object stops its sources; waking up brings the music back
    sm->GetGameObject()->SetActive(false);
    EXPECT_FALSE(sm->IsMusicPlaying());
    sm->GetGameObject()->SetActive(true);
    EXPECT_TRUE(sm->IsMusicPlaying());
}

TEST_F(SoundManagerTest, MissingMusicLogsOnceNotEveryFrame) {
    // SetUp wrote this file, so it is removed before the manager exists and first looks for it.
    std::filesystem::remove(root / "Sounds" / "music-loop.wav");
    LogCapture log;
    SoundManager* sm = SoundManager::Instance();
    // Unlike effects, which log on each request, the music is checked frame by frame, so a failure
    // that was not remembered would log up to 30 times.
    Step(30);
    EXPECT_EQ(log.Count(LogLevel::Error, "Sounds/music-loop not exist"), 1);
    EXPECT_FALSE(sm->IsMusicPlaying());
    sm->PlaySFX("punch-1", 1.0f); // effects still play
    EXPECT_EQ(PlaysOf("Sounds/punch-1").size(), 1u);
}

TEST_F(SoundManagerTest, LostEffectSourceWarnsAndPlaysNothing) {
    SoundManager* sm = SoundManager::Instance();
    // Destroys the source alone; the manager stays alive and has to notice through its sfxAS
    // handle that the target is gone.
    DestroyImmediate(sm->sfxAS.Get());
    LogCapture log;
    sm->PlaySFX("punch-1", 1.0f);
    EXPECT_EQ(EffectPlays(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "SOUND: the effect source of SoundManager is gone"), 1);
}

} // namespace
