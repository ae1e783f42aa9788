#pragma once
// A camera as the renderer sees it for one draw: where it is, how it projects, where on the
// screen (or into which off-screen target) it draws, what it clears to and which layers it sees.
// Cameras look along +Z with +Y up and +X right; the GL view matrix mirrors Z.

#include "platform/engine/Layers.h"
#include "platform/engine/Math.h"

#include <cstdint>

namespace platform {

/// Names an off-screen target made by Renderer::CreateRenderTarget; 0 is the window.
using RenderTargetId = uint32_t;
/// The window's own framebuffer.
inline constexpr RenderTargetId SCREEN_TARGET = 0;

/// What the camera does with the target before drawing.
enum class ClearMode {
    Color,    ///< fills with the background colour
    Gradient, ///< fills with the sky gradient (top, horizon, bottom by view direction)
    DepthOnly, ///< keeps the colour, clears depth (for a camera drawn over another)
    Nothing,  ///< keeps colour and depth
};

/// A three-stop vertical sky gradient.
struct SkyGradient {
    /// Colour straight up.
    Color top{0.45f, 0.68f, 0.95f, 1.f};
    /// Colour at the horizon.
    Color horizon{0.85f, 0.92f, 1.f, 1.f};
    /// Colour straight down.
    Color bottom{0.7f, 0.74f, 0.8f, 1.f};
};

/// A pixel rectangle, origin at the bottom-left as in GL.
struct PixelRect {
    /// Corner and size in pixels.
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

/// Camera settings for one draw.
struct RenderCamera {
    /// World position of the eye.
    Vector3 position{0.f, 0.f, 0.f};
    /// World rotation; the camera looks along its +Z.
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    /// Vertical field of view in degrees (perspective).
    float fieldOfView = 60.f;
    /// Distance to the near clip plane (units).
    float nearClip = 0.3f;
    /// Distance to the far clip plane (units).
    float farClip = 1000.f;
    /// Orthographic projection instead of perspective.
    bool orthographic = false;
    /// Half the view's height in units (orthographic).
    float orthographicSize = 5.f;
    /// Part of the target drawn to, normalised 0..1: x, y (from the bottom-left), width, height.
    Vector4 viewport{0.f, 0.f, 1.f, 1.f};
    /// What happens to the target before drawing.
    ClearMode clearMode = ClearMode::Color;
    /// Fill colour of ClearMode::Color.
    Color background{0.55f, 0.75f, 0.95f, 1.f};
    /// Fill of ClearMode::Gradient.
    SkyGradient sky;
    /// Bit n set = layer n is drawn.
    uint32_t cullingMask = ALL_LAYERS;
    /// Where to draw: SCREEN_TARGET or an off-screen target.
    RenderTargetId target = SCREEN_TARGET;

    /// World-to-view matrix in GL convention (the camera looks down -Z in view space).
    Matrix4x4 ViewMatrix() const;
    /// View-to-clip matrix for the aspect ratio (width / height); bad inputs are clamped.
    Matrix4x4 ProjectionMatrix(float aspect) const;
    /// The viewport in pixels of a target of the given size; at least 1x1 when the target is.
    PixelRect PixelViewport(int targetWidth, int targetHeight) const;
    /// Near and far clip distances made valid (near > 0, far > near).
    Vector2 ClipRange() const;
    /// True when the layer (0..31) is in the culling mask; other layers are never seen.
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
};

} // namespace platform
