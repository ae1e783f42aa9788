/*
 * Plays voices through SDL2_mixer along two paths. Streamed clips go to the single music stream;
 * others are converted to the output format, cached by clip id and played on a mixer channel. The
 * arrays and fields that hold voice numbers tie each voice to its place, and later requests search
 * there, so a voice that lost its channel to a newer one is simply not found. Open sets up SDL
 * audio and then the mixer, and the destructor takes them down in reverse.
 */
#include "platform/audio/SdlAudioDevice.h"

#include "platform/audio/AudioClip.h"
#include "platform/engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr int OUTPUT_RATE = 44100;
constexpr int OUTPUT_CHANNELS = 2;
// 512 frames at 44.1 kHz is about 12 ms: short enough that a punch lands with its blow
constexpr int BUFFER_FRAMES = 512;

// Scales to the mixer's integer range, where MIX_MAX_VOLUME is 128: 0.5 gives 64, and anything
// above 1 gives 128.
int MixerVolume(float volume) {
    if (!(volume > 0.0f)) return 0; // also catches NaN
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

// A converted clip in the cache. The weak pointer tells when the clip is gone without keeping it
// alive, and the mixer chunk points into the buffer, so the buffer must last as long as the chunk
// can play.
struct SdlAudioDevice::Chunk {
    std::weak_ptr<const AudioClip> clip;
    std::vector<Uint8> buffer;
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk); // the buffer is ours, the mixer frees only the header
    }
};

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string* error) {
    auto fail = [error](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio init failed");
    if (Mix_OpenAudioDevice(OUTPUT_RATE, AUDIO_S16SYS, OUTPUT_CHANNELS, BUFFER_FRAMES, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        // The error text is read first, so that shutting the subsystem down cannot replace it.
        auto result = fail("opening the mixer failed");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return result;
    }

    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // The flags above let the device choose another rate or channel count, so the values actually
    // granted are the ones kept for converting clips.
    Mix_QuerySpec(&rate, &format, &channels);
    device->outputRate_ = rate;
    device->outputFormat_ = format;
    device->outputChannels_ = channels;
    Mix_AllocateChannels(CHANNEL_COUNT);
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) Mix_Volume(channel, MIX_MAX_VOLUME);
    Log::Info("AUDIO: opened " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
              " output at " + std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels, " +
              std::to_string(CHANNEL_COUNT) + " voices");
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    // halt before the chunks go so the mixer thread never reads freed samples
    Mix_HaltChannel(-1);
    // The stream and the chunks are released while the mixer is still open; closing it comes after
    // them.
    StopStream();
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudioDevice::Chunk* SdlAudioDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    auto found = chunks_.find(clip->Id());
    if (found != chunks_.end()) return found->second.get();
    // Pruning happens only on a cache miss, so replaying a cached clip skips the scan.
    FreeUnusedChunks();

    // convert the clip's 16-bit samples to the output format in one go
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->Channels()), clip->SampleRate(),
                          outputFormat_, static_cast<Uint8>(outputChannels_), outputRate_) < 0) {
        Log::Warning("AUDIO: clip " + clip->Path() + " cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    auto entry = std::make_unique<Chunk>();
    entry->clip = clip;
    size_t sourceBytes = clip->Samples().size() * sizeof(int16_t);
    if (sourceBytes == 0) {
        Log::Warning("AUDIO: clip " + clip->Path() + " holds no samples");
        return nullptr;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate result: 1000
    // source bytes with a len_mult of 4 take 4000.
    entry->buffer.resize(sourceBytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(entry->buffer.data(), clip->Samples().data(), sourceBytes);
    cvt.len = static_cast<int>(sourceBytes);
    cvt.buf = entry->buffer.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Warning("AUDIO: clip " + clip->Path() + " cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    // After a conversion only len_cvt bytes hold samples, which can be less than the buffer's
    // size.
    Uint32 length = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
    entry->chunk = Mix_QuickLoad_RAW(entry->buffer.data(), length);
    if (!entry->chunk) {
        Log::Warning("AUDIO: clip " + clip->Path() + " cannot be loaded into the mixer: " + Mix_GetError());
        return nullptr;
    }
    // The chunk lives on the heap, so this pointer survives the move into the map and later
    // rehashing.
    Chunk* result = entry.get();
    chunks_.emplace(clip->Id(), std::move(entry));
    return result;
}

void SdlAudioDevice::FreeUnusedChunks() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        // A clip may be released while its sound still plays, so an expired entry stays until no
        // channel is reading its buffer.
        bool inUse = !it->second->clip.expired();
        for (int channel = 0; channel < CHANNEL_COUNT && !inUse; ++channel)
            inUse = Mix_Playing(channel) && Mix_GetChunk(channel) == it->second->chunk;
        it = inUse ? std::next(it) : chunks_.erase(it);
    }
}

int SdlAudioDevice::ChannelOf(int voice) const {
    // 0 marks a channel without a voice and would otherwise match an unused slot.
    if (voice == 0) return -1;
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        if (channelVoice_[channel] == voice) return Mix_Playing(channel) ? channel : -1;
    return -1;
}

int SdlAudioDevice::OneShotChannel() const {
    // voice numbers only grow, so the smallest one on a busy channel is the oldest one-shot
    int oldest = LOOP_CHANNEL_COUNT;
    for (int channel = LOOP_CHANNEL_COUNT; channel < CHANNEL_COUNT; ++channel) {
        // A free channel wins at once. With all of them busy, voices 12, 9 and 15 would give up
        // the channel of 9.
        if (!Mix_Playing(channel)) return channel;
        if (channelVoice_[channel] < channelVoice_[oldest]) oldest = channel;
    }
    return oldest;
}

bool SdlAudioDevice::IsStreamVoice(int voice) const {
    return voice != 0 && voice == streamVoice_ && Mix_PlayingMusic();
}

void SdlAudioDevice::StopStream() {
    if (!music_) return;
    // Halting comes before freeing, and clearing the pointer makes a second call do nothing.
    Mix_HaltMusic();
    Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    music_ = nullptr;
    streamVoice_ = 0;
}

bool SdlAudioDevice::PlayStreamed(int voice, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    // The earlier stream ends even when the new file then fails to load or play.
    StopStream();
    Mix_Music* music = Mix_LoadMUS(clip->File().string().c_str());
    if (!music) {
        Log::Warning("AUDIO: clip " + clip->Path() + " cannot be streamed from " + clip->File().string() + ": " +
                     Mix_GetError());
        return false;
    }
    Mix_VolumeMusic(MixerVolume(volume));
    // For music, -1 repeats forever and 1 plays once.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        Log::Warning("AUDIO: clip " + clip->Path() + " does not play: " + Mix_GetError());
        Mix_FreeMusic(music);
        return false;
    }
    // Stored only once playback has started; the failure path above frees the music itself, so the
    // field never holds a freed pointer.
    music_ = music;
    streamVoice_ = voice;
    return true;
}

bool SdlAudioDevice::Play(int voice, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!clip) return false;
    if (clip->IsStreamed()) return PlayStreamed(voice, clip, volume, loop);
    Chunk* chunk = ChunkFor(clip);
    if (!chunk) return false;

    // pick the channel: a free looping channel, or a free (or the oldest) one-shot channel
    int channel = -1;
    if (loop) {
        for (int candidate = 0; candidate < LOOP_CHANNEL_COUNT && channel < 0; ++candidate)
            if (!Mix_Playing(candidate)) channel = candidate;
        // Loops never take over a busy channel, unlike one-shots, so a fifth simultaneous loop is
        // refused.
        if (channel < 0) {
            Log::Warning("AUDIO: all " + std::to_string(LOOP_CHANNEL_COUNT) + " looping channels are busy; " +
                         clip->Path() + " does not play");
            return false;
        }
    } else {
        channel = OneShotChannel();
    }

    // the volume goes first so the mixer thread never hears the new voice at the old level
    Mix_HaltChannel(channel);
    Mix_Volume(channel, MixerVolume(volume));
    // Here the count means extra repeats, so 0 plays once, where the music call needs 1.
    if (Mix_PlayChannel(channel, chunk->chunk, loop ? -1 : 0) < 0) {
        Log::Warning("AUDIO: clip " + clip->Path() + " does not play: " + Mix_GetError());
        // The channel's former voice was halted above, so its number must go even though nothing
        // replaces it.
        channelVoice_[channel] = 0;
        return false;
    }
    channelVoice_[channel] = voice;
    return true;
}

void SdlAudioDevice::SetVolume(int voice, float volume) {
    if (IsStreamVoice(voice)) {
        Mix_VolumeMusic(MixerVolume(volume));
        return;
    }
    int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

void SdlAudioDevice::SetPaused(int voice, bool paused) {
    if (IsStreamVoice(voice)) {
        if (paused)
            Mix_PauseMusic();
        else
            Mix_ResumeMusic();
        return;
    }
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void SdlAudioDevice::Stop(int voice) {
    // Compares the number alone, without asking whether the music still plays, so stopping a
    // stream that has run out also releases its file.
    if (voice != 0 && voice == streamVoice_) {
        StopStream();
        return;
    }
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelVoice_[channel] = 0;
}

bool SdlAudioDevice::IsPlaying(int voice) const { return IsStreamVoice(voice) || ChannelOf(voice) >= 0; }

} // namespace platform
