#pragma once
// platform/render: the window and the renderer. Game objects draw through components
// (MeshRenderer, Camera, Light, ParticleEmitter) that the RenderSystem gathers each frame; below
// them the renderer takes plain per-frame data (cameras, primitive mesh instances with toon
// materials, one shadow-casting directional light, hemisphere ambient, fog, particles) and
// reads screenshots or off-screen targets back.
// Built on SDL2 (window, GL context), libepoxy (OpenGL 3.3 core) and stb_image_write (PNG);
// none of those headers reach the game through this one.

#include "platform/render/Camera.h"
#include "platform/render/Fog.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/Lighting.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/RenderCamera.h"
#include "platform/render/RenderScene.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
