#pragma once
// platform/render: the window and the renderer. Game code hands the renderer what to draw each
// frame (cameras, primitive mesh instances with toon materials, one shadow-casting directional
// light, hemisphere ambient, fog, particles) and reads screenshots or off-screen targets back.
// Built on SDL2 (window, GL context), libepoxy (OpenGL 3.3 core) and stb_image_write (PNG);
// none of those headers reach the game through this one.

#include "platform/render/Fog.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Image.h"
#include "platform/render/Lighting.h"
#include "platform/render/Material.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/RenderCamera.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
