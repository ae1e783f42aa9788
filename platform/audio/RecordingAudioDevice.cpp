/*
 * Keeps a log of requests beside a map of live voices. Play writes to both; the other requests
 * look the voice up first and log nothing for an unknown one. A voice leaves the map through Stop
 * or when AdvanceSeconds uses up its length, so time moves only when the caller says so.
 */
#include "platform/audio/RecordingAudioDevice.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"

namespace platform {

RecordingAudioDevice& RecordingAudioDevice::Install() {
    auto device = std::make_unique<RecordingAudioDevice>();
    // Moving the pointer leaves the object where it is, so this reference stays good once Audio
    // owns the device.
    RecordingAudioDevice& recorder = *device;
    Audio::SetDevice(std::move(device));
    return recorder;
}

bool RecordingAudioDevice::Play(int voice, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    // Logged before the null check, so a refused play appears too, with an empty path.
    events_.push_back({AudioEventKind::Play, voice, clip ? clip->Path() : std::string(), volume, loop});
    if (!clip) return false;
    voices_[voice] = Voice{loop, false, volume, clip->LengthSeconds()};
    return true;
}

void RecordingAudioDevice::SetVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    events_.push_back({AudioEventKind::SetVolume, voice, {}, volume, it->second.loop});
}

void RecordingAudioDevice::SetPaused(int voice, bool paused) {
    auto it = voices_.find(voice);
    // Asking for the state a voice already has logs nothing: two pauses in a row give one Pause
    // event.
    if (it == voices_.end() || it->second.paused == paused) return;
    it->second.paused = paused;
    events_.push_back({paused ? AudioEventKind::Pause : AudioEventKind::Resume, voice, {}, it->second.volume,
                       it->second.loop});
}

void RecordingAudioDevice::Stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // The event reads the voice's volume and loop flag, so it is built before the erase.
    events_.push_back({AudioEventKind::Stop, voice, {}, it->second.volume, it->second.loop});
    voices_.erase(it);
}

bool RecordingAudioDevice::IsPlaying(int voice) const { return voices_.count(voice) > 0; }

std::vector<AudioEvent> RecordingAudioDevice::Plays() const {
    std::vector<AudioEvent> plays;
    for (const AudioEvent& event : events_)
        if (event.kind == AudioEventKind::Play) plays.push_back(event);
    return plays;
}

float RecordingAudioDevice::VoiceVolume(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.volume;
}

bool RecordingAudioDevice::IsPaused(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.paused;
}

void RecordingAudioDevice::AdvanceSeconds(double seconds) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& voice = it->second;
        // A 2 s one-shot advanced by 1.5 s keeps 0.5 s; another 0.5 s brings it to 0 and removes
        // it.
        if (!voice.loop && !voice.paused) voice.remainingSeconds -= seconds;
        if (!voice.loop && voice.remainingSeconds <= 0.0)
            it = voices_.erase(it);
        else
            ++it;
    }
}

} // namespace platform
