#pragma once
// ParticleEmitter: a particle effect on a GameObject. It emits from the Transform's position
// along its rotation, simulates in game time (slow motion slows it too) and is drawn on the
// GameObject's layer. With DestroyWhenFinished set, a finished burst destroys its GameObject,
// so one-shot effects (hit sparks, dust puffs) remove themselves.

#include "platform/engine/Component.h"
#include "platform/render/ParticleSystem.h"

namespace platform {

class ParticleEmitter : public Component {
    PLATFORM_COMPONENT(ParticleEmitter)

public:
    ParticleEmitter() = default;
    /// Copies the settings and options; the copy starts with no particles.
    ParticleEmitter(const ParticleEmitter& other);

    const ParticleSettings& Settings() const { return system_.Settings(); }
    void SetSettings(const ParticleSettings& settings) { system_.SetSettings(settings); }
    /// Whether the effect plays by itself when the component becomes enabled (on by default);
    /// it starts at the next LateUpdate, so settings made right after AddComponent apply.
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    /// Whether a finished effect destroys its GameObject (off by default).
    bool DestroyWhenFinished() const { return destroyWhenFinished_; }
    void SetDestroyWhenFinished(bool destroy) { destroyWhenFinished_ = destroy; }

    /// Emits the burst and starts steady emission from where the Transform is now.
    void Play();
    /// Stops emitting; live particles play out.
    void Stop();
    /// True once played and every particle is dead.
    bool IsFinished() const { return system_.IsFinished(); }
    /// The simulation (live particles, counts).
    const ParticleSystem& System() const { return system_; }

    void OnEnable() override;
    void LateUpdate() override;

private:
    void FollowTransform();

    ParticleSystem system_;
    bool playOnAwake_ = true;
    bool destroyWhenFinished_ = false;
    bool playPending_ = false;
};

} // namespace platform
