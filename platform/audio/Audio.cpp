/*
 * Finds, caches and plays WAV clips, and keeps one table of numbered voices above whichever device
 * is installed. A path goes through LocateClip to LoadClip, which decodes the whole file, or to
 * StreamClip, which reads only its head; the clip then goes to PlayOneShot or PlayLoop, which open
 * a device when none is there and record the voice. These methods share one state object, created
 * on first use. Mute and application pause meet in Reconcile, which has to run before the stored
 * silenced flag is relied on.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/audio/WavDecoder.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>

namespace platform {
namespace {

namespace fs = std::filesystem;

struct Voice {
    // Shared ownership keeps the clip alive for its voice after UnloadClips empties the caches.
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f; // before the master volume
    bool loop = false;
    bool started = false; // false for a loop waiting for the mute to lift
};

struct AudioState {
    std::unique_ptr<AudioDevice> device;
    std::vector<fs::path> roots; // empty: the engine's resource roots
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips;
    // Kept apart from the decoded clips so that one path can be held in both forms.
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> streamedClips;
    std::unordered_map<int, Voice> voices;
    // Starts at 1 because 0 is what the play methods return when nothing plays.
    int nextVoice = 1;
    float masterVolume = 1.0f;
    bool muted = false;
    bool silenced = false; // what the voices were last set to: muted or paused
    int pauseListener = 0;
};

// Declared early because the listener registered in State calls it, while its own body needs
// State.
void Reconcile();

AudioState& State() {
    static AudioState state;
    // the application's pause holds sound; the listener only prompts, Reconcile reads the truth
    if (state.pauseListener == 0) state.pauseListener = Application::AddPauseListener([](bool) { Reconcile(); });
    return state;
}

float ClampVolume(float volume) { return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f; } // NaN reads as 0

// forgets one-shots the device has finished
void PruneFinished(AudioState& state) {
    if (!state.device) return;
    for (auto it = state.voices.begin(); it != state.voices.end();) {
        // A loop still waiting was never handed to the device, so IsPlaying knows nothing of it;
        // without the started test it would be dropped before it was ever heard.
        bool finished = it->second.started && !state.device->IsPlaying(it->first);
        it = finished ? state.voices.erase(it) : std::next(it);
    }
}

// Refuses any path with a ".." part, even "a/../b", which would end inside the root. Whole parts
// are compared, so a name like "..a" passes.
bool ClimbsOut(const fs::path& path) {
    // Joining a root with an absolute path, or with one naming another drive, discards the root,
    // so these are refused before any join.
    if (path.is_absolute() || path.has_root_name()) return true;
    for (const fs::path& part : path)
        if (part == "..") return true;
    return false;
}

// An empty file gives an empty vector; nullopt means the file did not open.
std::optional<std::vector<std::byte>> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    std::transform(chars.begin(), chars.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

} // namespace

void Audio::Open() {
    AudioState& state = State();
    // the old device closes first: the mixer opens only once at a time
    state.voices.clear();
    state.device.reset();
    std::string error;
    // A null result means failure, with the reason in error. The null device then fills the slot,
    // so Device can dereference the pointer after calling this.
    state.device = SdlAudioDevice::Open(&error);
    if (!state.device) {
        Log::Warning("AUDIO: no audio device; running silently");
        Log::Info("AUDIO: " + error);
        state.device = std::make_unique<NullAudioDevice>();
    }
}

void Audio::Close() {
    AudioState& state = State();
    // Voices are stopped while the device still exists. The mute, the master volume and the cached
    // clips outlast the close.
    StopAll();
    state.device.reset();
}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
    AudioState& state = State();
    // The old voice numbers mean nothing to the new device, so the table is emptied before the
    // swap. Passing null leaves no device, and the next Device call opens one.
    state.voices.clear();
    state.device = std::move(device);
}

AudioDevice& Audio::Device() {
    AudioState& state = State();
    if (!state.device) Open();
    return *state.device;
}

const std::vector<fs::path>& Audio::SearchRoots() {
    AudioState& state = State();
    return state.roots.empty() ? Resources::Roots() : state.roots;
}

void Audio::SetSearchRoots(std::vector<fs::path> roots) { State().roots = std::move(roots); }

std::optional<fs::path> Audio::LocateClip(std::string_view path) {
    fs::path relative(path);
    if (path.empty() || ClimbsOut(relative)) return std::nullopt;
    std::error_code ec;
    for (const fs::path& root : SearchRoots()) {
        // Both names are tried in one root before the next: for "s/hit", "s/hit.wav" in the first
        // root wins over a bare "s/hit" in the second.
        for (fs::path candidate : {root / relative, root / fs::path(std::string(path) + ".wav")}) {
            // With ec passed, a candidate that cannot be examined counts as absent instead of
            // throwing.
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

std::shared_ptr<const AudioClip> Audio::LoadClip(std::string_view path) {
    AudioState& state = State();
    std::string key(path);
    // The key is the path as requested, not the file found, so "a" and "a.wav" are cached
    // separately, and a cached clip stays in use after SetSearchRoots.
    auto cached = state.clips.find(key);
    if (cached != state.clips.end()) return cached->second;

    std::optional<fs::path> file = LocateClip(path);
    if (!file) {
        Log::Warning("AUDIO: clip " + key + " not found");
        return nullptr;
    }
    std::optional<std::vector<std::byte>> bytes = ReadFile(*file);
    if (!bytes) {
        Log::Error("AUDIO: clip " + key + " cannot be read from " + file->string());
        return nullptr;
    }
    std::shared_ptr<const AudioClip> clip = AudioClip::FromWavBytes(key, *bytes);
    // Only a decoded clip is cached, so a failed path is searched for and read again next time.
    if (clip) state.clips.emplace(std::move(key), clip);
    return clip;
}

std::shared_ptr<const AudioClip> Audio::StreamClip(std::string_view path) {
    AudioState& state = State();
    std::string key(path);
    auto cached = state.streamedClips.find(key);
    if (cached != state.streamedClips.end()) return cached->second;

    std::optional<fs::path> file = LocateClip(path);
    if (!file) {
        Log::Warning("AUDIO: clip " + key + " not found");
        return nullptr;
    }
    // the header only: the format and data chunks come first in every file we write or meet
    constexpr size_t HEAD_BYTES = 64 * 1024;
    std::ifstream in(*file, std::ios::binary);
    std::error_code ec;
    const uintmax_t fileSize = fs::file_size(*file, ec);
    if (!in || ec) {
        Log::Error("AUDIO: clip " + key + " cannot be read from " + file->string());
        return nullptr;
    }
    // Takes the smaller size: 65536 bytes of a 1,000,000-byte file, but all 2,000 bytes of a short
    // one.
    std::vector<char> head(static_cast<size_t>(std::min<uintmax_t>(fileSize, HEAD_BYTES)));
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // After a short read the rest of the buffer is still zeros; trimming it leaves the parser only
    // bytes that came from the file.
    head.resize(static_cast<size_t>(in.gcount()));
    std::string error;
    std::optional<WavFormat> format = WavDecoder::ReadFormat(std::as_bytes(std::span<const char>(head)),
                                                             static_cast<size_t>(fileSize), &error);
    if (!format) {
        Log::Error("AUDIO: clip " + key + " is not a readable WAV (" + error + ")");
        return nullptr;
    }
    std::shared_ptr<const AudioClip> clip =
        AudioClip::Streamed(key, *file, format->sampleRate, format->channels, format->frames, format->sourceBits);
    state.streamedClips.emplace(std::move(key), clip);
    return clip;
}

void Audio::UnloadClips() {
    State().clips.clear();
    State().streamedClips.clear();
}

int Audio::CachedClipCount() { return static_cast<int>(State().clips.size() + State().streamedClips.size()); }

int Audio::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) {
    if (!clip) {
        Log::Warning("AUDIO: PlayOneShot was given no clip");
        return 0;
    }
    AudioState& state = State();
    // A pause may have begun before State registered its listener, so the flag is refreshed before
    // it is read.
    Reconcile();
    // Returning here, before Device, means a silenced one-shot does not open the sound card.
    if (state.silenced) return 0;
    AudioDevice& device = Device();
    PruneFinished(state);
    // The number is spent even when Play fails, so it is not handed out again.
    int voice = state.nextVoice++;
    float level = ClampVolume(volume);
    if (!device.Play(voice, clip, level * state.masterVolume, false)) return 0;
    // The level is stored without the master volume: 0.5 under a master of 0.8 plays at 0.4, and a
    // later master of 0.5 brings it to 0.25.
    state.voices[voice] = Voice{clip, level, false, true};
    return voice;
}

int Audio::PlayLoop(const std::shared_ptr<const AudioClip>& clip, float volume) {
    if (!clip) {
        Log::Warning("AUDIO: PlayLoop was given no clip");
        return 0;
    }
    AudioState& state = State();
    Reconcile();
    AudioDevice& device = Device();
    PruneFinished(state);
    int voice = state.nextVoice++;
    Voice entry{clip, ClampVolume(volume), true, false};
    // While silenced, the loop is only recorded, with started false, and the caller still gets a
    // valid number. Reconcile plays it once the silence ends.
    if (!state.silenced) {
        if (!device.Play(voice, clip, entry.volume * state.masterVolume, true)) return 0;
        entry.started = true;
    }
    state.voices[voice] = std::move(entry);
    return voice;
}

void Audio::SetVoiceVolume(int voice, float volume) {
    AudioState& state = State();
    auto it = state.voices.find(voice);
    if (it == state.voices.end()) return;
    // Stored for a waiting loop too, so Reconcile later starts it at the new level.
    it->second.volume = ClampVolume(volume);
    if (it->second.started && state.device) state.device->SetVolume(voice, it->second.volume * state.masterVolume);
}

void Audio::StopVoice(int voice) {
    AudioState& state = State();
    auto it = state.voices.find(voice);
    if (it == state.voices.end()) return;
    if (it->second.started && state.device) state.device->Stop(voice);
    state.voices.erase(it);
}

bool Audio::IsVoicePlaying(int voice) {
    AudioState& state = State();
    auto it = state.voices.find(voice);
    if (it == state.voices.end()) return false;
    if (!it->second.started) return true;
    return state.device && state.device->IsPlaying(voice);
}

void Audio::StopAll() {
    AudioState& state = State();
    // Tests the pointer rather than calling Device, which would open a sound card just to stop
    // nothing.
    if (state.device)
        for (auto& [voice, entry] : state.voices)
            if (entry.started) state.device->Stop(voice);
    state.voices.clear();
}

int Audio::PlayingVoiceCount() {
    AudioState& state = State();
    PruneFinished(state);
    return static_cast<int>(state.voices.size());
}

float Audio::MasterVolume() { return State().masterVolume; }

void Audio::SetMasterVolume(float volume) {
    AudioState& state = State();
    state.masterVolume = ClampVolume(volume);
    PruneFinished(state);
    if (!state.device) return;
    for (auto& [voice, entry] : state.voices)
        if (entry.started) state.device->SetVolume(voice, entry.volume * state.masterVolume);
}

bool Audio::Muted() { return State().muted; }

void Audio::SetMuted(bool muted) {
    // The flag has to change first, because Reconcile reads it. Unmuting during a pause therefore
    // leaves the sound held.
    State().muted = muted;
    Reconcile();
}

bool Audio::Silenced() { return State().muted || Application::IsPaused(); }

namespace {

// Brings the voices in line with the mute and the application's pause: going silent stops the
// one-shots and holds the loops; coming back resumes the loops and starts those asked for meanwhile.
void Reconcile() {
    AudioState& state = State();
    bool silenced = state.muted || Application::IsPaused();
    // Acts only on a change: pausing while already muted returns here, and so does lifting just
    // one of the two.
    if (state.silenced == silenced) return;
    state.silenced = silenced;
    if (!state.device) return; // no device, no voices: the flag is all there is
    PruneFinished(state);
    AudioDevice& device = *state.device;
    for (auto it = state.voices.begin(); it != state.voices.end();) {
        Voice& entry = it->second;
        if (silenced && !entry.loop) {
            // one-shots are over in a moment: they stop rather than resume out of context
            device.Stop(it->first);
            // Erasing returns the next iterator, so the loop continues without the increment at
            // the bottom.
            it = state.voices.erase(it);
            continue;
        }
        if (silenced) {
            device.SetPaused(it->first, true);
        } else if (entry.started) {
            device.SetPaused(it->first, false);
        } else if (device.Play(it->first, entry.clip, entry.volume * state.masterVolume, true)) {
            entry.started = true;
        } else {
            // The device refused a loop that had been waiting, so its number becomes unknown and
            // IsVoicePlaying turns false.
            it = state.voices.erase(it);
            continue;
        }
        ++it;
    }
}

} // namespace

} // namespace platform
