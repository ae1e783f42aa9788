/*
 * Start saves the part's own alpha before the first Pose overwrites it; Update then adds game
 * time, poses again and destroys the object once age_ reaches lifetime.
 */
#include "content/EffectLifetime.h"

#include "platform/render/Render.h"

using namespace platform;

void EffectLifetime::Start() {
    if (MeshRenderer* part = fade.Get()) startAlpha_ = part->GetMaterial().alpha;
    Pose();
}

void EffectLifetime::Update() {
    age_ += Time::DeltaTime();
    Pose();
    if (age_ >= lifetime) Destroy(GetGameObject());
}

void EffectLifetime::Pose() {
    MeshRenderer* part = fade.Get();
    if (!part) return;
    float t = fadeSeconds > 0.f ? Mathf::Clamp01(age_ / fadeSeconds) : 1.f;
    // Growth runs ahead of the fade: at t 0.5 eased is already 0.75, while alpha is at half.
    float eased = 1.f - (1.f - t) * (1.f - t);
    part->GetTransform()->SetLocalScale(Vector3(Mathf::Lerp(startScale, endScale, eased)));
    part->EditMaterial().alpha = startAlpha_ * (1.f - t);
    part->GetGameObject()->SetActive(t < 1.f);
}
