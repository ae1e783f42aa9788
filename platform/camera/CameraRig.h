#pragma once
// CameraRig: the virtual camera of a match. It looks at a target group from a fixed pitch and
// yaw, picks the distance at which every weighted member's sphere fits inside a frame on the
// view (for the current aspect ratio, so portrait and landscape both work; the frame may sit
// above the middle to keep clear of on-screen controls), keeps the look-at point inside a
// confiner, may slide it toward the camera so the view shows little beyond the confiner's far
// side (less sky over the arena), smooths both the look-at point and the distance, and writes its
// pose to the Transform of its own object in LateUpdate. It moves in game time, so slow motion
// slows it and a paused game holds it. A renderer camera on the same object reads that
// Transform and copies FieldOfView().

#include "platform/camera/CameraConfiner.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

/// Tunables of a camera rig, with the defaults of a phone brawler.
struct CameraRigSettings {
    /// Degrees the view looks down from the horizon (55: a clear top-down read of the arena).
    float pitchDegrees = 55.f;
    /// Degrees the view is turned about the up axis (0 looks along world +Z).
    float yawDegrees = 0.f;
    /// Vertical field of view in degrees.
    float fieldOfViewDegrees = 45.f;
    /// Share of the half view across (0..1] the members may fill; 0.8 leaves a margin of a fifth on each side.
    float frameFraction = 0.8f;
    /// Top edge of the part of the view the members may fill, in view heights from -1 (bottom) to 1 (top).
    float frameTop = 0.8f;
    /// Bottom edge of that part, in view heights; the look-at point sits halfway between the two edges,
    /// so a frame raised above the middle keeps the members clear of controls along the bottom.
    float frameBottom = -0.8f;
    /// Ground, in world units, the top edge of the view may show past the confiner's far side: the
    /// look-at point slides toward the camera (members move up the view, never out of the frame)
    /// until the view shows no more than that beyond the arena. Negative leaves the view alone.
    float skyMargin = -1.f;
    /// Closest the camera comes to the look-at point, in world units (a lone fighter is not a close-up).
    float minDistance = 8.f;
    /// Farthest the camera goes, in world units; members beyond what it shows are cut off.
    float maxDistance = 100.f;
    /// Seconds the look-at point takes to catch up (about the time to cover most of a jump).
    float positionDampingSeconds = 0.3f;
    /// Seconds the distance takes to catch up when it must grow (zooming out keeps members in view).
    float zoomOutDampingSeconds = 0.25f;
    /// Seconds the distance takes to catch up when it may shrink (zooming in is slow and calm).
    float zoomInDampingSeconds = 0.8f;
};

class CameraRig : public Component {
    PLATFORM_COMPONENT(CameraRig)

public:
    CameraRig() = default;
    /// A rig with these settings (values out of range are clamped as the setters clamp them).
    explicit CameraRig(const CameraRigSettings& settings);

    /// The group to frame; with none, or an empty group, the rig holds its pose.
    CameraTargetGroup* Follow() const { return follow_.Get(); }
    /// Sets the group to frame.
    void SetFollow(CameraTargetGroup* group) { follow_ = group; }
    /// The confiner that bounds the look-at point; none leaves it free.
    CameraConfiner* Confiner() const { return confiner_.Get(); }
    /// Sets the confiner.
    void SetConfiner(CameraConfiner* confiner) { confiner_ = confiner; }

    /// Every tunable at once.
    const CameraRigSettings& Settings() const { return settings_; }
    /// Sets every tunable, clamping them to usable ranges.
    void SetSettings(const CameraRigSettings& settings);
    /// Degrees below the horizon.
    float Pitch() const { return settings_.pitchDegrees; }
    /// Sets the pitch in degrees, clamped to 1..89 (a warning when out of range).
    void SetPitch(float degrees);
    /// Degrees about the up axis.
    float Yaw() const { return settings_.yawDegrees; }
    /// Sets the yaw in degrees.
    void SetYaw(float degrees) { settings_.yawDegrees = degrees; }
    /// Vertical field of view in degrees, for the renderer's camera.
    float FieldOfView() const { return settings_.fieldOfViewDegrees; }
    /// Sets the vertical field of view, clamped to 5..120 degrees (a warning when out of range).
    void SetFieldOfView(float degrees);
    /// Horizontal field of view in degrees at the current aspect ratio.
    float HorizontalFieldOfView() const;
    /// Width over height of the view; 9/16 (portrait phone) by default.
    float Aspect() const { return aspect_; }
    /// Sets width over height; a value that is not positive is logged and ignored.
    void SetAspect(float widthOverHeight);

    /// The smoothed point the camera looks at.
    Vector3 LookAtPoint() const { return lookAt_; }
    /// The smoothed distance from the look-at point to the camera.
    float Distance() const { return distance_; }
    /// Where the look-at point is heading this frame (the confined group centre).
    Vector3 TargetLookAtPoint() const { return targetLookAt_; }
    /// The distance the rig is heading for this frame.
    float TargetDistance() const { return targetDistance_; }
    /// The rotation the rig writes (pitch and yaw).
    Quaternion ViewRotation() const;
    /// The distance at which every weighted member fits the view around a look-at point,
    /// within minDistance..maxDistance; minDistance for an empty or missing group.
    float FramingDistance(const Vector3& lookAt) const;

    /// How far past the look-at point, along the view's direction on the ground, the top edge of the
    /// view meets the level of the look-at point for a camera at this distance; infinity when the top
    /// edge looks at or above the horizon.
    float TopEdgeReach(float distance) const;
    /// Degrees the look-at point lies above the middle of the view (the frame's vertical middle).
    float LookAtElevation() const;

    /// Jumps straight to the framing pose with no smoothing (match start, a cut).
    void Snap();
    /// Moves one step of dt seconds toward the framing pose and writes the Transform.
    void Advance(float dt);

    void LateUpdate() override;

private:
    // the confined group centre, or the current look-at point when there is nothing to follow
    bool ComputeTarget(Vector3& lookAt, float& distance) const;
    // the look-at point slid toward the camera as far as skyMargin asks and the framing allows
    Vector3 LimitSky(const Vector3& lookAt, float distance) const;
    void WritePose();

    CameraRigSettings settings_;
    Handle<CameraTargetGroup> follow_;
    Handle<CameraConfiner> confiner_;
    float aspect_ = 9.f / 16.f;
    Vector3 lookAt_{0.f};
    Vector3 lookAtVelocity_{0.f};
    float distance_ = 0.f;
    float distanceVelocity_ = 0.f;
    Vector3 targetLookAt_{0.f};
    float targetDistance_ = 0.f;
    bool placed_ = false; // the first pose is a cut, not a swoop from the origin
};

} // namespace platform
