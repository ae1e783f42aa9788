#pragma once
// Camera: looks along its GameObject's +Z and draws the layers in its culling mask into the
// window or an off-screen target. Cameras draw in order of Depth (lowest first), so a camera
// that clears depth only can draw over another.

#include "platform/engine/Component.h"
#include "platform/render/RenderCamera.h"

namespace platform {

class Camera : public Component {
    PLATFORM_COMPONENT(Camera)

public:
    /// The first active, enabled camera tagged "MainCamera" in the current world, or null.
    static Camera* Main();

    /// Vertical field of view in degrees.
    float FieldOfView() const { return settings_.fieldOfView; }
    void SetFieldOfView(float degrees) { settings_.fieldOfView = degrees; }
    /// Distance to the near clip plane (units).
    float NearClipPlane() const { return settings_.nearClip; }
    void SetNearClipPlane(float distance) { settings_.nearClip = distance; }
    /// Distance to the far clip plane (units); the background lies here for fog.
    float FarClipPlane() const { return settings_.farClip; }
    void SetFarClipPlane(float distance) { settings_.farClip = distance; }
    /// Orthographic projection instead of perspective.
    bool Orthographic() const { return settings_.orthographic; }
    void SetOrthographic(bool orthographic) { settings_.orthographic = orthographic; }
    /// Half the view's height in units when orthographic.
    float OrthographicSize() const { return settings_.orthographicSize; }
    void SetOrthographicSize(float size) { settings_.orthographicSize = size; }
    /// What the camera clears before drawing.
    ClearMode ClearFlags() const { return settings_.clearMode; }
    void SetClearFlags(ClearMode mode) { settings_.clearMode = mode; }
    /// The colour ClearMode::Color fills with.
    Color BackgroundColor() const { return settings_.background; }
    void SetBackgroundColor(const Color& color) { settings_.background = color; }
    /// The sky ClearMode::Gradient fills with.
    const SkyGradient& Sky() const { return settings_.sky; }
    void SetSky(const SkyGradient& sky) { settings_.sky = sky; }
    /// Bit n set = layer n is drawn.
    uint32_t CullingMask() const { return settings_.cullingMask; }
    void SetCullingMask(uint32_t mask) { settings_.cullingMask = mask; }
    /// Off-screen target to draw into (made by the renderer), or SCREEN_TARGET for the window.
    RenderTargetId TargetTexture() const { return settings_.target; }
    void SetTargetTexture(RenderTargetId target) { settings_.target = target; }
    /// Draw order: lower depths draw first.
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    /// Part of the target drawn to, normalised: x, y (from the bottom-left), width, height.
    Vector4 Rect() const { return settings_.viewport; }
    void SetRect(const Vector4& rect) { settings_.viewport = rect; }

    /// The settings with the Transform's world position and rotation, ready to draw.
    RenderCamera ToRenderCamera() const;
    /// Where a world point lands on a screen of Screen::Width x Screen::Height pixels: x right
    /// and y up from the bottom-left in pixels, z the distance in front of the camera (negative
    /// behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The world direction (unit) from the camera through a screen pixel (bottom-left origin).
    Vector3 ScreenPointToDirection(const Vector2& screen) const;

private:
    RenderCamera settings_;
    float depth_ = 0.f;
};

} // namespace platform
