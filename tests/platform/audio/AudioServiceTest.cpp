/*
 * Checks the static Audio service that stands between the game and an audio device. Requests go in
 * through Audio, and the recording device notes what reaches it as events. Voice numbers tie the
 * two sides together, and 0 means that nothing was started. The open device, the master volume and
 * the mute are shared by all callers, so a setting made in a test also holds for the calls after
 * it.
 */
#include "AudioTest.h"

#include "platform/engine/Log.h"

#include <cstdlib>

using platform::Audio;
using platform::AudioEvent;
using platform::AudioEventKind;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    // The old value is copied before setenv runs, because changing the variable may invalidate the
    // pointer that getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (old) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::string old_;
    // Tells a variable that was not set from one that was set to an empty string. The first has to
    // be removed again, not restored as empty.
    bool had_ = false;
};

} // namespace

using AudioServiceTest = AudioTest;

TEST_F(AudioServiceTest, FallsBackToTheNullDeviceWhenNoAudioDeviceOpens) {
    // Has to come before Open, so that SDL meets the unknown driver name even on a machine with
    // working sound.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    Audio::Open();

    EXPECT_STREQ(Audio::Device().Name(), "null");
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: no audio device; running silently"), 1);
    // the game goes on: plays are accepted and simply produce nothing
    auto clip = ToneClip("Sounds/tone", 0.5);
    EXPECT_EQ(Audio::PlayOneShot(clip, 1.0f), 0);
    EXPECT_EQ(Audio::PlayLoop(clip, 1.0f), 0);
    Audio::SetMasterVolume(0.5f);
    Audio::SetMuted(true);
    Audio::SetMuted(false);
    EXPECT_EQ(Audio::PlayingVoiceCount(), 0);
    // Still a single warning: the missing device is reported on opening and not again for each
    // sound.
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: no audio device; running silently"), 1);
}

TEST_F(AudioServiceTest, OneShotsRequestedTogetherAllPlay) {
    auto punch = ToneClip("Sounds/punch-1", 0.3);
    auto hurt = ToneClip("Sounds/hurt-2", 0.3);

    int first = Audio::PlayOneShot(punch, 1.0f);
    int second = Audio::PlayOneShot(hurt, 0.5f);
    // The same clip asked for twice must give two voices, not restart the first.
    int third = Audio::PlayOneShot(punch, 1.0f);

    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_NE(first, third);
    std::vector<AudioEvent> plays = recorder_->Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clipPath, "Sounds/punch-1");
    EXPECT_EQ(plays[1].clipPath, "Sounds/hurt-2");
    EXPECT_EQ(plays[2].clipPath, "Sounds/punch-1");
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
    for (const AudioEvent& play : plays) EXPECT_FALSE(play.loop);
    EXPECT_EQ(recorder_->PlayingCount(), 3);
    EXPECT_EQ(Audio::PlayingVoiceCount(), 3);
}

TEST_F(AudioServiceTest, AOneShotEndsAfterItsLength) {
    int voice = Audio::PlayOneShot(ToneClip("Sounds/short", 0.25), 1.0f);
    // 0.2 seconds lie within the clip of 0.25, and the further 0.1 brings the total to 0.3, past
    // its end.
    recorder_->AdvanceSeconds(0.2);
    EXPECT_TRUE(Audio::IsVoicePlaying(voice));
    recorder_->AdvanceSeconds(0.1);
    EXPECT_FALSE(Audio::IsVoicePlaying(voice));
    EXPECT_EQ(Audio::PlayingVoiceCount(), 0);
}

TEST_F(AudioServiceTest, ALoopPlaysUntilStoppedAndItsVolumeChangesLive) {
    int music = Audio::PlayLoop(ToneClip("Sounds/music-loop", 1.0), 0.5f);
    recorder_->AdvanceSeconds(10.0);
    ASSERT_TRUE(Audio::IsVoicePlaying(music));

    Audio::SetVoiceVolume(music, 0.25f);
    Audio::SetMasterVolume(0.5f);
    // The voice volume of 0.25 times the master volume of 0.5. Each of the two changes reaches the
    // device as an event of its own, which is why the list below holds a play, two volume changes
    // and a stop.
    EXPECT_FLOAT_EQ(recorder_->VoiceVolume(music), 0.125f);
    Audio::StopVoice(music);
    EXPECT_FALSE(Audio::IsVoicePlaying(music));

    const std::vector<AudioEvent>& events = recorder_->Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, AudioEventKind::Play);
    EXPECT_EQ(events[0].clipPath, "Sounds/music-loop");
    EXPECT_TRUE(events[0].loop);
    EXPECT_FLOAT_EQ(events[0].volume, 0.5f);
    EXPECT_EQ(events[1].kind, AudioEventKind::SetVolume);
    EXPECT_FLOAT_EQ(events[1].volume, 0.25f);
    EXPECT_EQ(events[2].kind, AudioEventKind::SetVolume);
    EXPECT_FLOAT_EQ(events[2].volume, 0.125f);
    EXPECT_EQ(events[3].kind, AudioEventKind::Stop);
    // a stopped voice is gone: later calls on it reach nothing
    Audio::SetVoiceVolume(music, 1.0f);
    Audio::StopVoice(music);
    EXPECT_EQ(recorder_->Events().size(), 4u);
}

TEST_F(AudioServiceTest, TheDeviceHearsTheVoiceVolumeTimesTheMasterVolume) {
    // The value heard is the product of both volumes, held within 0 and 1: 0.5 x 0.5 gives 0.25, 1
    // x 3 is cut to 1, -1 is raised to 0, and a volume that is not a number counts as silence.
    struct Case {
        float volume, master, heard;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.25f}, {0.8f, 0.0f, 0.0f},
        {2.0f, 1.0f, 1.0f}, // louder than full is full
        {-1.0f, 1.0f, 0.0f}, {1.0f, 3.0f, 1.0f}, {std::nanf(""), 1.0f, 0.0f},
    };
    auto clip = ToneClip("Sounds/tone", 0.1);
    for (const Case& c : cases) {
        // Drops the record of the earlier cases, so the first play in the list belongs to this
        // one.
        recorder_->ClearEvents();
        Audio::SetMasterVolume(c.master);
        Audio::PlayOneShot(clip, c.volume);
        ASSERT_EQ(recorder_->Plays().size(), 1u);
        EXPECT_FLOAT_EQ(recorder_->Plays()[0].volume, c.heard) << "volume " << c.volume << " master " << c.master;
    }
}

TEST_F(AudioServiceTest, MuteDropsOneShotsAndHoldsLoopsUntilLifted) {
    auto clip = ToneClip("Sounds/tone", 1.0);
    int loop = Audio::PlayLoop(clip, 0.6f);
    int shot = Audio::PlayOneShot(clip, 1.0f);
    // From here on the record shows only what happens once the mute begins.
    recorder_->ClearEvents();

    Audio::SetMuted(true);
    EXPECT_TRUE(Audio::Muted());
    EXPECT_TRUE(recorder_->IsPaused(loop));
    EXPECT_FALSE(Audio::IsVoicePlaying(shot)); // a one-shot does not come back after an advert
    EXPECT_TRUE(Audio::IsVoicePlaying(loop));  // the music is held, not lost
    EXPECT_EQ(Audio::PlayOneShot(clip, 1.0f), 0);
    // The loop gets a voice number although the device has not heard of it yet, so the caller can
    // already refer to it. A one-shot asked for at the same moment gets 0 and is lost.
    int waiting = Audio::PlayLoop(clip, 0.3f);
    EXPECT_NE(waiting, 0);
    EXPECT_TRUE(Audio::IsVoicePlaying(waiting));
    EXPECT_TRUE(recorder_->Plays().empty()); // nothing reached the device while muted

    Audio::SetMuted(false);
    EXPECT_FALSE(recorder_->IsPaused(loop));
    std::vector<AudioEvent> plays = recorder_->Plays();
    ASSERT_EQ(plays.size(), 1u); // the loop asked for during the mute starts now
    EXPECT_EQ(plays[0].voice, waiting);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.3f);
    EXPECT_NE(Audio::PlayOneShot(clip, 1.0f), 0);
}

TEST_F(AudioServiceTest, ReplacingTheDeviceDropsTheOldDevicesVoices) {
    int loop = Audio::PlayLoop(ToneClip("Sounds/tone", 1.0), 1.0f);
    ASSERT_TRUE(Audio::IsVoicePlaying(loop));
    platform::RecordingAudioDevice& second = platform::RecordingAudioDevice::Install();
    // Keeps the fixture's pointer on the device that is now installed.
    recorder_ = &second;
    EXPECT_FALSE(Audio::IsVoicePlaying(loop));
    EXPECT_EQ(Audio::PlayingVoiceCount(), 0);
    // The number dates from before the switch, so stopping it must not reach the new device.
    Audio::StopVoice(loop);
    EXPECT_TRUE(second.Events().empty());
}

TEST_F(AudioServiceTest, PlayingNoClipIsLoggedAndPlaysNothing) {
    LogCapture log;
    // A missing clip gives the same 0 as a one-shot during a mute, so callers have one value to
    // check for nothing started.
    EXPECT_EQ(Audio::PlayOneShot(nullptr, 1.0f), 0);
    EXPECT_EQ(Audio::PlayLoop(nullptr, 1.0f), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: PlayOneShot was given no clip"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: PlayLoop was given no clip"), 1);
    EXPECT_TRUE(recorder_->Events().empty());
}
