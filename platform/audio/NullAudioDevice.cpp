/*
 * Refuses each play with false and ignores the other requests, so no voice ever counts as playing.
 */
#include "platform/audio/NullAudioDevice.h"

namespace platform {

bool NullAudioDevice::Play(int, const std::shared_ptr<const AudioClip>&, float, bool) { return false; }
void NullAudioDevice::SetVolume(int, float) {}
void NullAudioDevice::SetPaused(int, bool) {}
void NullAudioDevice::Stop(int) {}
bool NullAudioDevice::IsPlaying(int) const { return false; }

} // namespace platform
