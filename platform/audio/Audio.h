#pragma once
// platform/audio: sound for the game. Clips are loaded by resource path ("Sounds/punch-1",
// a .wav under the engine's resource roots) and cached; voices play once (overlapping freely)
// or loop with a live volume; a master volume and a global mute sit on top of every voice, and
// everything holds while the application is paused. Game objects play sound through the
// AudioSource component. Built on SDL2_mixer; when no audio device opens, a null device keeps
// the game running silently, and tests install a recording device. Main thread only.

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioSource.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

class Audio {
public:
    /// Opens the sound card, or the null device (with one warning) when none opens; replaces any device.
    static void Open();
    /// Stops every voice and closes the device; the next use opens one again.
    static void Close();
    /// Installs a device (tests install a recording device); every voice of the old one is dropped.
    static void SetDevice(std::unique_ptr<AudioDevice> device);
    /// The current device, opened on first use.
    static AudioDevice& Device();

    /// The folders clips are looked up in, in order: the engine's resource roots (the source and
    /// the generated asset folders) unless other folders were set.
    static const std::vector<std::filesystem::path>& SearchRoots();
    /// Looks clips up in these folders instead (the cache is kept); an empty list goes back to the
    /// engine's resource roots.
    static void SetSearchRoots(std::vector<std::filesystem::path> roots);
    /// The file of a resource path: the path as given, then with ".wav", in every root; empty when
    /// missing or when the path climbs out of its root.
    static std::optional<std::filesystem::path> LocateClip(std::string_view path);
    /// The clip at a resource path, cached by path; null (and a warning) when missing or unreadable,
    /// in which case the next call looks again.
    static std::shared_ptr<const AudioClip> LoadClip(std::string_view path);
    /// The clip at a resource path as a streamed clip (for long music): only its format is read now,
    /// the device reads the file while it plays; cached apart from decoded clips; null (and a
    /// warning) when missing or not a WAV we read. The device plays one streamed clip at a time:
    /// starting another stops the one before.
    static std::shared_ptr<const AudioClip> StreamClip(std::string_view path);
    /// Forgets every cached clip (voices playing them finish normally).
    static void UnloadClips();
    /// How many clips are cached.
    static int CachedClipCount();

    /// Plays a clip once on top of whatever plays, at a volume in [0, 1] times the master volume;
    /// returns its voice number, or 0 when nothing plays (no clip, muted, or no device).
    static int PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume = 1.0f);
    /// Starts a clip looping until stopped; returns its voice number, or 0 when nothing plays.
    /// While muted the loop waits and starts when the mute is lifted.
    static int PlayLoop(const std::shared_ptr<const AudioClip>& clip, float volume = 1.0f);
    /// Changes a voice's volume while it plays; unknown or finished voices are ignored.
    static void SetVoiceVolume(int voice, float volume);
    /// Stops a voice; unknown or finished voices are ignored.
    static void StopVoice(int voice);
    /// True while a voice plays (a loop held by the mute counts as playing).
    static bool IsVoicePlaying(int voice);
    /// Stops every voice.
    static void StopAll();
    /// How many voices are playing now.
    static int PlayingVoiceCount();

    /// The factor on every voice's volume, in [0, 1]; 1 by default.
    static float MasterVolume();
    /// Sets the master volume (clamped to [0, 1]) and applies it to the voices that play.
    static void SetMasterVolume(float volume);
    /// True while muted on request (an advert shows, the player turned sound off).
    static bool Muted();
    /// Muting stops the one-shots that play, holds the loops and drops new one-shots; unmuting
    /// resumes the loops where they were.
    static void SetMuted(bool muted);
    /// True while sound is held: muted, or the application is paused (which holds sound the same
    /// way and lets it go on resume, independently of the mute).
    static bool Silenced();
};

} // namespace platform
