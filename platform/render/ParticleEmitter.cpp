#include "platform/render/ParticleEmitter.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace platform {

ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : Component(other),
      system_(other.system_.Settings()),
      playOnAwake_(other.playOnAwake_),
      destroyWhenFinished_(other.destroyWhenFinished_) {}

void ParticleEmitter::FollowTransform() {
    if (const GameObject* object = GetGameObject()) {
        system_.SetPosition(object->GetTransform()->Position());
        system_.SetRotation(object->GetTransform()->Rotation());
    }
}

void ParticleEmitter::Play() {
    playPending_ = false;
    FollowTransform();
    system_.Play();
}

void ParticleEmitter::Stop() { system_.Stop(); }

void ParticleEmitter::OnEnable() {
    // played at the next LateUpdate, so settings made right after AddComponent apply
    if (!system_.IsEmitting()) playPending_ = true;
}

void ParticleEmitter::LateUpdate() {
    // after every Update, so the effect starts from where its object moved to this frame
    FollowTransform();
    // the option is read again here, so turning it off right after AddComponent works too
    if (playPending_ && playOnAwake_) {
        playPending_ = false;
        system_.Play();
        return; // the burst is drawn where it starts this frame
    }
    playPending_ = false;
    system_.Simulate(Time::DeltaTime());
    if (destroyWhenFinished_ && system_.IsFinished() && !GetGameObject()->IsDestroyRequested()) {
        Destroy(GetGameObject());
    }
}

} // namespace platform
