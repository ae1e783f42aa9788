#pragma once
// A toy-box arena used by the render benchmark and its screenshot: a hexagonal platform with a
// darker rim, chunky obstacles and a crowd of capsule-and-sphere fighters, about 300 primitives.

#include "platform/render/Render.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace platform::bench {

inline Matrix4x4 Place(const Vector3& position, const Vector3& scale, float yawDeg = 0.f) {
    Matrix4x4 m = glm::translate(Matrix4x4(1.f), position);
    m = glm::rotate(m, glm::radians(yawDeg), Vector3(0, 1, 0));
    return glm::scale(m, scale);
}

inline MeshInstance Part(const PrimitiveMesh& mesh, const Matrix4x4& world, const Material& material) {
    MeshInstance part;
    part.mesh = mesh;
    part.localToWorld = world;
    part.material = material;
    return part;
}

/// Adds one toy fighter standing at the position, facing yawDeg; returns the primitives added.
inline int AddFighter(RenderScene& scene, const Vector3& at, float yawDeg, const Color& body, const Color& second,
                      const Color& gloves) {
    const size_t before = scene.meshes.size();
    const Matrix4x4 root = Place(at, Vector3(1.f), yawDeg);
    auto add = [&](const PrimitiveMesh& mesh, const Vector3& local, const Vector3& scale, const Material& material,
                   float rollDeg = 0.f) {
        Matrix4x4 m = glm::translate(root, local);
        m = glm::rotate(m, glm::radians(rollDeg), Vector3(0, 0, 1));
        scene.meshes.push_back(Part(mesh, glm::scale(m, scale), material));
    };
    const Material skin = Material::Lit(body);
    const Material trim = Material::Lit(second);
    const Material mitten = Material::Lit(gloves);
    add(PrimitiveMesh::Capsule(0.9f, 0.36f), {0, 0.85f, 0}, Vector3(1.f), skin);            // bean torso
    add(PrimitiveMesh::Sphere(), {0, 1.62f, 0}, Vector3(0.72f), skin);                     // big head
    add(PrimitiveMesh::Capsule(0.5f, 0.37f), {0, 0.62f, 0}, Vector3(1.f), trim);           // shorts
    add(PrimitiveMesh::Sphere(), {0.13f, 1.68f, 0.31f}, Vector3(0.12f), Material::Lit({1, 1, 1, 1}));  // eyes
    add(PrimitiveMesh::Sphere(), {-0.13f, 1.68f, 0.31f}, Vector3(0.12f), Material::Lit({1, 1, 1, 1}));
    add(PrimitiveMesh::Capsule(0.55f, 0.11f), {0.44f, 1.05f, 0}, Vector3(1.f), skin, 35.f);   // arms
    add(PrimitiveMesh::Capsule(0.55f, 0.11f), {-0.44f, 1.05f, 0}, Vector3(1.f), skin, -35.f);
    add(PrimitiveMesh::Sphere(), {0.58f, 0.84f, 0.05f}, Vector3(0.3f), mitten);             // mitten gloves
    add(PrimitiveMesh::Sphere(), {-0.58f, 0.84f, 0.05f}, Vector3(0.3f), mitten);
    add(PrimitiveMesh::Capsule(0.42f, 0.13f), {0.16f, 0.24f, 0}, Vector3(1.f), trim);         // short legs
    add(PrimitiveMesh::Capsule(0.42f, 0.13f), {-0.16f, 0.24f, 0}, Vector3(1.f), trim);
    add(PrimitiveMesh::Cone(0.4f, 0.3f), {0, 2.05f, 0}, Vector3(1.f), trim);                  // party hat
    return static_cast<int>(scene.meshes.size() - before);
}

/// The arena: 20 fighters, obstacles, platform, sky light; about 300 primitives.
inline RenderScene BuildArena() {
    RenderScene scene;
    scene.light.direction = {-0.35f, -0.85f, 0.45f}; // from above, behind and left of the camera
    scene.light.color = {1.f, 0.96f, 0.88f, 1.f};
    scene.light.intensity = 0.9f;
    scene.light.shadowStrength = 0.65f;
    scene.light.shadowDistance = 45.f;
    scene.light.shadowSoftness = 1.5f;
    scene.ambient.sky = {0.68f, 0.76f, 0.95f, 1.f};
    scene.ambient.ground = {0.52f, 0.46f, 0.44f, 1.f};
    scene.fog.mode = FogMode::Linear;
    scene.fog.color = {0.72f, 0.84f, 0.96f, 1.f};
    scene.fog.start = 30.f;
    scene.fog.end = 90.f;

    // platform: a pastel hexagon on a darker rim; nothing lies under it, so it casts no shadow
    // (a floor filling the whole shadow map is the costliest caster there is)
    scene.meshes.push_back(Part(PrimitiveMesh::Cylinder(1.f, 9.f, 6), Place({0, -0.5f, 0}, Vector3(1.f), 30.f),
                                Material::Lit(Color::Hex(0x8fd3a8))));
    scene.meshes.push_back(Part(PrimitiveMesh::Cylinder(1.4f, 9.6f, 6), Place({0, -0.8f, 0}, Vector3(1.f), 30.f),
                                Material::Lit(Color::Hex(0x4f8f6a))));
    scene.meshes[0].castShadows = scene.meshes[1].castShadows = false;
    // chunky obstacles and low walls
    const Color crate = Color::Hex(0xf2b05e), pillar = Color::Hex(0xf27d8a), block = Color::Hex(0x7fb6f2);
    for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(60.f * i);
        const Vector3 p{6.3f * std::sin(a), 0.5f, 6.3f * std::cos(a)};
        scene.meshes.push_back(Part(PrimitiveMesh::Box(), Place(p, {1.2f, 1.f, 1.2f}, 60.f * i + 15.f), Material::Lit(crate)));
        scene.meshes.push_back(Part(PrimitiveMesh::Cylinder(1.6f, 0.35f), Place(p * 1.3f + Vector3(0, 0.3f, 0), Vector3(1.f)),
                                    Material::Lit(pillar)));
        scene.meshes.push_back(Part(PrimitiveMesh::Sphere(), Place(p * 1.3f + Vector3(0, 1.35f, 0), Vector3(0.6f)),
                                    Material::Lit(Color::Hex(0xffe27a))));
    }
    for (int i = 0; i < 40; ++i) {
        const float a = glm::radians(9.f * i);
        const Vector3 p{8.9f * std::sin(a), 0.15f, 8.9f * std::cos(a)};
        scene.meshes.push_back(Part(PrimitiveMesh::Box(), Place(p, {1.2f, 0.3f, 0.35f}, 9.f * i + 90.f), Material::Lit(block)));
    }
    // the crowd: player (blue gloves) in front, bots (red gloves) around
    const Color bodies[] = {Color::Hex(0xffd23f), Color::Hex(0xff8c42), Color::Hex(0x9b7bea), Color::Hex(0x3bceac),
                            Color::Hex(0xee4266), Color::Hex(0x5aa9e6), Color::Hex(0xf7f7f7), Color::Hex(0x8ac926)};
    const Color seconds[] = {Color::Hex(0x3d5a80), Color::Hex(0x6a4c93), Color::Hex(0xf4a259), Color::Hex(0x1b4965)};
    int n = 0;
    for (int ring = 0; ring < 2; ++ring) {
        const int count = ring == 0 ? 7 : 13;
        for (int i = 0; i < count; ++i, ++n) {
            const float a = glm::radians(360.f * i / count + ring * 13.f);
            const float r = ring == 0 ? 2.4f : 4.6f;
            const Vector3 p{r * std::sin(a), 0.f, r * std::cos(a)};
            const Color gloves = n == 0 ? Color::Hex(0x2f6bff) : Color::Hex(0xe5383b);
            AddFighter(scene, p, glm::degrees(a) + 180.f, bodies[n % 8], seconds[n % 4], gloves);
        }
    }
    return scene;
}

/// The game's camera: about 55 degrees down, a 45 degree field of view, framing the arena.
inline RenderCamera ArenaCamera() {
    RenderCamera camera;
    const float pitch = 55.f;
    camera.rotation = glm::angleAxis(glm::radians(pitch), Vector3(1, 0, 0));
    const Vector3 forward = camera.rotation * Vector3(0, 0, 1);
    camera.position = Vector3(0, 0.5f, 0) - forward * 24.f;
    camera.fieldOfView = 45.f;
    camera.nearClip = 0.5f;
    camera.farClip = 120.f;
    camera.clearMode = ClearMode::Gradient;
    camera.sky.top = Color::Hex(0x7cc4f2);
    camera.sky.horizon = Color::Hex(0xd8eefc);
    camera.sky.bottom = Color::Hex(0xb8d8ee);
    return camera;
}

} // namespace platform::bench
