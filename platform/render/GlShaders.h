#pragma once
// GLSL 3.30 sources of the renderer's programs (internal to platform/render).

namespace platform::glsl {

/// Lit and unlit primitives: toon two-tone lighting, rim, hemisphere ambient, PCF shadows, fog.
extern const char* const MESH_VERTEX;
extern const char* const MESH_FRAGMENT;
/// Depth-only pass into the shadow map.
extern const char* const SHADOW_VERTEX;
extern const char* const SHADOW_FRAGMENT;
/// Full-screen background: solid colour or sky gradient, seen through fog.
extern const char* const BACKGROUND_VERTEX;
extern const char* const BACKGROUND_FRAGMENT;
/// Camera-facing soft particle dots.
extern const char* const PARTICLE_VERTEX;
extern const char* const PARTICLE_FRAGMENT;

} // namespace platform::glsl
