/*
 * Exercises AudioPlayer with a recording device in place of real sound. A player holds a clip, a
 * loop flag and a volume, starts voices from them and answers for the voices it started. The tests
 * move time on through the recorder and read back which voices play and how loudly.
 */
#include "AudioTest.h"

#include "platform/engine/Log.h"

using platform::Audio;
using platform::AudioEventKind;
using platform::AudioPlayer;
using platform::LogCapture;
using platform::LogLevel;

using AudioPlayerTest = AudioTest;

TEST_F(AudioPlayerTest, PlaysItsClipLoopingOrOnce) {
    AudioPlayer player;
    player.SetClip(ToneClip("Sounds/ambience", 0.5));
    player.SetLoop(true);
    player.SetVolume(0.4f);
    player.Play();
    ASSERT_EQ(recorder_->Plays().size(), 1u);
    EXPECT_TRUE(recorder_->Plays()[0].loop);
    EXPECT_FLOAT_EQ(recorder_->Plays()[0].volume, 0.4f);
    recorder_->AdvanceSeconds(5.0);
    EXPECT_TRUE(player.IsPlaying());

    // playing again restarts: the old voice stops, a new one starts, once this time
    player.SetLoop(false);
    player.Play();
    EXPECT_EQ(recorder_->PlayingCount(), 1);
    EXPECT_FALSE(recorder_->Plays()[1].loop);
    // 0.6 seconds outlast the clip of 0.5, so a single play must be over by now.
    recorder_->AdvanceSeconds(0.6);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(AudioPlayerTest, OneShotsOverlapAndFollowThePlayersVolume) {
    AudioPlayer player;
    player.SetVolume(0.5f);
    auto clip = ToneClip("Sounds/punch-2", 0.3);
    int a = player.PlayOneShot(clip, 1.0f);
    int b = player.PlayOneShot(clip, 0.5f);
    EXPECT_EQ(recorder_->PlayingCount(), 2);
    // A one-shot sounds at its own volume times the player's: b gets 0.5 x 0.5 = 0.25. Its own
    // share is kept, so raising the player to 1 below lifts b to 0.5 while it plays.
    EXPECT_FLOAT_EQ(recorder_->VoiceVolume(a), 0.5f);
    EXPECT_FLOAT_EQ(recorder_->VoiceVolume(b), 0.25f);

    player.SetVolume(1.0f);
    EXPECT_FLOAT_EQ(recorder_->VoiceVolume(a), 1.0f);
    EXPECT_FLOAT_EQ(recorder_->VoiceVolume(b), 0.5f);
    EXPECT_FALSE(player.IsPlaying()); // one-shots are not the player's clip
}

TEST_F(AudioPlayerTest, StoppingOrDestroyingThePlayerStopsEverythingItStarted) {
    auto clip = ToneClip("Sounds/tone", 2.0);
    {
        // The scope ends with two voices still playing, so the count of 0 after it can only come
        // from the player's destruction.
        AudioPlayer player;
        player.SetClip(clip);
        player.SetLoop(true);
        player.Play();
        player.PlayOneShot(clip);
        player.Stop();
        EXPECT_EQ(recorder_->PlayingCount(), 0);
        player.Play();
        player.PlayOneShot(clip);
        EXPECT_EQ(recorder_->PlayingCount(), 2);
    }
    EXPECT_EQ(recorder_->PlayingCount(), 0);
}

TEST_F(AudioPlayerTest, ACopyTakesTheSettingsButPlaysNothing) {
    AudioPlayer original;
    original.SetClip(ToneClip("Sounds/tone", 2.0));
    original.SetLoop(true);
    original.SetVolume(0.7f);
    original.Play();

    // The voices stay with the original. If both players held them, stopping one would silence the
    // other.
    AudioPlayer copy(original);
    EXPECT_EQ(copy.Clip(), original.Clip());
    EXPECT_TRUE(copy.Loop());
    EXPECT_FLOAT_EQ(copy.Volume(), 0.7f);
    EXPECT_FALSE(copy.IsPlaying());
    EXPECT_TRUE(original.IsPlaying());
    copy.Stop(); // stops only its own voices
    EXPECT_TRUE(original.IsPlaying());
}

TEST_F(AudioPlayerTest, PlayWithoutAClipIsLogged) {
    LogCapture log;
    AudioPlayer player;
    player.Play();
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: Play was called on a player with no clip"), 1);
    EXPECT_TRUE(recorder_->Events().empty());
    EXPECT_FALSE(player.IsPlaying());
}
