// The game's one-shot effects: the burst where a punch lands, the dust puff of a fighter going
// down and the confetti of a win. Each is a template that removes itself when it is over.

#include "content/Content.h"
#include "content/EffectLifetime.h"
#include "platform/render/Render.h"

#include <memory>

using namespace platform;

namespace {

// A punch: bright stars flying out of the fist for a fifth of a second and a white flash.
std::unique_ptr<GameObject> BuildHitFX() {
    auto root = GameObject::CreateTemplate("HitFX");
    auto* stars = root->AddComponent<ParticleEmitter>();
    ParticleSettings s;
    s.maxParticles = 24;
    s.burstCount = 14;
    s.lifetimeMin = 0.18f;
    s.lifetimeMax = 0.32f;
    s.speedMin = 3.f;
    s.speedMax = 6.f;
    s.spreadAngle = 180.f;
    s.gravity = Vector3(0.f, -4.f, 0.f);
    s.drag = 3.f;
    s.startSize = 0.24f;
    s.endSize = 0.06f;
    s.startColor = Color::Hex(0xffd93d); // saturated, so the burst shows on pale floors too
    s.endColor = Color(1.f, 0.45f, 0.1f, 0.f);
    stars->SetSettings(s);
    stars->SetDestroyWhenFinished(true);

    GameObject* flash = root->AddChild("Flash");
    auto* renderer = flash->AddComponent<MeshRenderer>();
    renderer->SetMesh(PrimitiveMesh::Sphere());
    Material glow = Material::Unlit(Color::Hex(0xfff08a));
    glow.alpha = 0.9f;
    renderer->SetMaterial(glow);
    renderer->SetCastShadows(false);
    auto* life = root->AddComponent<EffectLifetime>();
    life->lifetime = 0.5f;
    life->fade = renderer;
    life->fadeSeconds = 0.12f;
    life->startScale = 0.25f;
    life->endScale = 0.7f;
    return root;
}

// A knock-down: a soft ring of sandy dust rolling out along the floor.
std::unique_ptr<GameObject> BuildDust() {
    auto root = GameObject::CreateTemplate("Dust");
    auto* dust = root->AddComponent<ParticleEmitter>();
    ParticleSettings s;
    s.maxParticles = 24;
    s.burstCount = 16;
    s.lifetimeMin = 0.45f;
    s.lifetimeMax = 0.7f;
    s.speedMin = 1.2f;
    s.speedMax = 2.4f;
    s.direction = Vector3(0.f, 1.f, 0.f);
    s.spreadAngle = 80.f;
    s.emitRadius = 0.25f;
    s.gravity = Vector3(0.f, -1.5f, 0.f);
    s.drag = 2.5f;
    s.startSize = 0.28f;
    s.endSize = 0.5f;
    s.startColor = Color(0.84f, 0.76f, 0.64f, 0.85f); // sandy, so it shows on pale floors too
    s.endColor = Color(0.9f, 0.85f, 0.77f, 0.f);
    s.renderMode = ParticleRenderMode::Sphere;
    s.seed = 7;
    dust->SetSettings(s);
    dust->SetDestroyWhenFinished(true);

    GameObject* puff = root->AddChild("Puff");
    puff->GetTransform()->SetLocalPosition({0.f, 0.1f, 0.f});
    auto* renderer = puff->AddComponent<MeshRenderer>();
    renderer->SetMesh(PrimitiveMesh::Sphere());
    Material cloud = Material::Lit(Color::Hex(0xdccbb0));
    cloud.alpha = 0.4f;
    renderer->SetMaterial(cloud);
    renderer->SetCastShadows(false);
    auto* life = root->AddComponent<EffectLifetime>();
    life->lifetime = 0.8f;
    life->fade = renderer;
    life->fadeSeconds = 0.3f;
    life->startScale = 0.25f;
    life->endScale = 0.7f;
    return root;
}

// A win: a pop of confetti in the toy palette over the winner that flutters down through the
// view. The scene hangs it above where the camera looks, so it starts near the top of the screen.
std::unique_ptr<GameObject> BuildWinFX() {
    auto root = GameObject::CreateTemplate("WinFX");
    struct Shower {
        const char* name;
        Color color;
        uint32_t seed;
    };
    for (const Shower& shower : {Shower{"Red", Color::Hex(0xff5d73), 11}, Shower{"Yellow", Color::Hex(0xffd23f), 12},
                                 Shower{"Blue", Color::Hex(0x3a86ff), 13}, Shower{"Green", Color::Hex(0x3ccf6e), 14},
                                 Shower{"White", Color::Hex(0xfff6e8), 15}}) {
        GameObject* part = root->AddChild(std::string("Confetti") + shower.name);
        auto* emitter = part->AddComponent<ParticleEmitter>();
        ParticleSettings s;
        s.maxParticles = 60;
        s.burstCount = 18; // the pop
        s.emissionRate = 16.f; // then a short drizzle
        s.duration = 1.2f;
        s.lifetimeMin = 1.4f;
        s.lifetimeMax = 2.2f;
        s.speedMin = 2.f;
        s.speedMax = 5.f;
        s.direction = Vector3(0.f, 1.f, 0.f); // up and out, then down under gravity and drag
        s.spreadAngle = 75.f;
        s.emitRadius = 1.5f;
        s.gravity = Vector3(0.f, -4.f, 0.f);
        s.drag = 1.6f;
        s.startSize = 0.12f; // small flecks: the pop rises toward the camera, where big dots hide the winner
        s.endSize = 0.09f;
        s.startColor = shower.color;
        s.endColor = Color(shower.color.r, shower.color.g, shower.color.b, 0.f);
        s.seed = shower.seed;
        emitter->SetSettings(s);
    }
    root->AddComponent<EffectLifetime>()->lifetime = 4.f;
    return root;
}

} // namespace

void RegisterEffectTemplates() {
    Resources::RegisterTemplate("Effects/HitFX", BuildHitFX);
    Resources::RegisterTemplate("Effects/Dust", BuildDust);
    Resources::RegisterTemplate("Effects/WinFX", BuildWinFX);
}
