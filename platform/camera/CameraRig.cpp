#include "platform/camera/CameraRig.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#include <string>

namespace platform {

namespace {
// The name of a component's object, for log lines.
inline std::string NameOf(const Component* c) {
    return c->GetGameObject() ? c->GetGameObject()->Name() : std::string("?");
}

constexpr float MIN_PITCH = 1.f, MAX_PITCH = 89.f;
constexpr float MIN_FOV = 5.f, MAX_FOV = 120.f;

// A value clamped to [lo, hi], with a warning naming the setting when it had to move.
float ClampSetting(float value, float lo, float hi, const char* what) {
    if (!(value >= lo && value <= hi)) { // also catches NaN
        float clamped = std::isnan(value) ? lo : Mathf::Clamp(value, lo, hi);
        Log::Warning(std::string("CAMERA: ") + what + " " + std::to_string(value) +
                     " is out of range; using " + std::to_string(clamped));
        return clamped;
    }
    return value;
}
} // namespace

CameraRig::CameraRig(const CameraRigSettings& settings) {
    SetSettings(settings);
}

void CameraRig::SetSettings(const CameraRigSettings& settings) {
    settings_ = settings;
    SetPitch(settings.pitchDegrees);
    SetFieldOfView(settings.fieldOfViewDegrees);
    settings_.frameFraction = ClampSetting(settings.frameFraction, 0.05f, 1.f, "frame fraction");
    settings_.frameTop = ClampSetting(settings.frameTop, -0.9f, 1.f, "frame top");
    settings_.frameBottom = ClampSetting(settings.frameBottom, -1.f, settings_.frameTop - 0.1f, "frame bottom");
    settings_.minDistance = std::max(0.f, settings.minDistance);
    settings_.maxDistance = std::max(settings_.minDistance, settings.maxDistance);
    settings_.positionDampingSeconds = std::max(0.f, settings.positionDampingSeconds);
    settings_.zoomOutDampingSeconds = std::max(0.f, settings.zoomOutDampingSeconds);
    settings_.zoomInDampingSeconds = std::max(0.f, settings.zoomInDampingSeconds);
}

void CameraRig::SetPitch(float degrees) {
    settings_.pitchDegrees = ClampSetting(degrees, MIN_PITCH, MAX_PITCH, "pitch");
}

void CameraRig::SetFieldOfView(float degrees) {
    settings_.fieldOfViewDegrees = ClampSetting(degrees, MIN_FOV, MAX_FOV, "field of view");
}

void CameraRig::SetAspect(float widthOverHeight) {
    if (!(widthOverHeight > 0.f) || std::isinf(widthOverHeight)) {
        Log::Warning("CAMERA: SetAspect(" + std::to_string(widthOverHeight) + ") on rig '" + NameOf(this) +
                     "' is not a width over height; keeping " + std::to_string(aspect_));
        return;
    }
    aspect_ = widthOverHeight;
}

float CameraRig::HorizontalFieldOfView() const {
    float halfV = settings_.fieldOfViewDegrees * 0.5f * Mathf::Deg2Rad;
    return 2.f * std::atan(std::tan(halfV) * aspect_) * Mathf::Rad2Deg;
}

Quaternion CameraRig::ViewRotation() const {
    return Quat::Euler(settings_.pitchDegrees, settings_.yawDegrees, 0.f);
}

float CameraRig::LookAtElevation() const {
    float tanV = std::tan(settings_.fieldOfViewDegrees * 0.5f * Mathf::Deg2Rad);
    float top = std::atan(tanV * settings_.frameTop), bottom = std::atan(tanV * settings_.frameBottom);
    return (top + bottom) * 0.5f * Mathf::Rad2Deg;
}

float CameraRig::FramingDistance(const Vector3& lookAt) const {
    CameraTargetGroup* group = follow_.Get();
    if (!group || group->IsEmpty()) return settings_.minDistance;
    Quaternion rotation = ViewRotation();
    Vector3 right = rotation * Axis::right, up = rotation * Axis::up, forward = rotation * Axis::forward;
    // the angles of the frame's edges from the view's axis: across (both sides), top and bottom
    float tanV = std::tan(settings_.fieldOfViewDegrees * 0.5f * Mathf::Deg2Rad);
    float side = std::atan(tanV * aspect_ * settings_.frameFraction);
    float top = std::atan(tanV * settings_.frameTop), bottom = std::atan(tanV * settings_.frameBottom);
    // the look-at point is seen at the angle halfway between the top and bottom edges
    float elevation = (top + bottom) * 0.5f;
    float sinSide = std::sin(side), cosSide = std::cos(side);
    float sinTop = std::sin(top), cosTop = std::cos(top), sinBottom = std::sin(bottom), cosBottom = std::cos(bottom);
    float cosElevation = std::cos(elevation);
    float aboveTop = std::sin(top - elevation), belowBottom = std::sin(elevation - bottom);

    float distance = settings_.minDistance;
    for (const CameraTarget& t : group->Targets()) {
        if (!t.target || t.weight <= 0.f) continue;
        Vector3 offset = t.target->Position() - lookAt;
        float x = glm::dot(offset, right), y = glm::dot(offset, up), z = glm::dot(offset, forward);
        // The camera stands at distance D back from the look-at point along the direction it is
        // seen in, so the member sits at (x, y + D sin e, z + D cos e) in view space. A sphere stays
        // inside an edge plane when its centre is at least r inside it; solved for D, per edge:
        float needSide = (t.radius + std::fabs(x) * cosSide - z * sinSide) / (cosElevation * sinSide);
        float needTop = (t.radius + y * cosTop - z * sinTop) / aboveTop;
        float needBottom = (t.radius - y * cosBottom + z * sinBottom) / belowBottom;
        distance = std::max({distance, needSide, needTop, needBottom});
    }
    return std::min(distance, settings_.maxDistance);
}

float CameraRig::TopEdgeReach(float distance) const {
    float pitch = settings_.pitchDegrees * Mathf::Deg2Rad;
    float tanV = std::tan(settings_.fieldOfViewDegrees * 0.5f * Mathf::Deg2Rad);
    float elevation = LookAtElevation() * Mathf::Deg2Rad;
    float topDown = pitch - std::atan(tanV); // the top edge's angle below the horizon
    if (topDown <= 1e-3f) return std::numeric_limits<float>::infinity();
    // the camera sits `distance` back along the look-at direction, which is (pitch - elevation) down
    float lookDown = pitch - elevation;
    float back = distance * std::cos(lookDown), height = distance * std::sin(lookDown);
    return height / std::tan(topDown) - back;
}

Vector3 CameraRig::LimitSky(const Vector3& lookAt, float distance) const {
    CameraConfiner* confiner = confiner_.Get();
    if (settings_.skyMargin < 0.f || !confiner) return lookAt;
    std::vector<Vector2> outline = confiner->WorldShape();
    if (outline.size() < 3) return lookAt;
    Quaternion yaw = Quat::Euler(0.f, settings_.yawDegrees, 0.f);
    Vector3 ahead = yaw * Axis::forward; // the view's direction on the ground
    Vector2 ahead2(ahead.x, ahead.z);
    float far = -std::numeric_limits<float>::max();
    for (const Vector2& p : outline) far = std::max(far, glm::dot(p - Vector2(lookAt.x, lookAt.z), ahead2));
    // the look-at point's height above the ground plane lifts the top edge's reach
    float ground = confiner->GetTransform() ? confiner->GetTransform()->Position().y : 0.f;
    float pitch = settings_.pitchDegrees * Mathf::Deg2Rad;
    float topDown = pitch - std::atan(std::tan(settings_.fieldOfViewDegrees * 0.5f * Mathf::Deg2Rad));
    if (topDown <= 1e-3f) return lookAt;
    float reach = TopEdgeReach(distance) + (lookAt.y - ground) / std::tan(topDown);
    float excess = reach - far - settings_.skyMargin;
    if (excess <= 0.f) return lookAt;
    // Slide back by as much of the excess as keeps every member framed at this distance.
    auto slid = [&](float s) { return confiner->Confine(lookAt - ahead * s); };
    const float tolerance = 1e-3f;
    if (FramingDistance(slid(excess)) <= distance + tolerance) return slid(excess);
    float lo = 0.f, hi = excess;
    for (int i = 0; i < 14; ++i) {
        float mid = (lo + hi) * 0.5f;
        if (FramingDistance(slid(mid)) <= distance + tolerance)
            lo = mid;
        else
            hi = mid;
    }
    return slid(lo);
}

bool CameraRig::ComputeTarget(Vector3& lookAt, float& distance) const {
    CameraTargetGroup* group = follow_.Get();
    if (!group || group->IsEmpty()) return false;
    lookAt = group->Center();
    if (CameraConfiner* confiner = confiner_.Get()) lookAt = confiner->Confine(lookAt);
    distance = FramingDistance(lookAt);
    lookAt = LimitSky(lookAt, distance);
    return true;
}

void CameraRig::Snap() {
    Vector3 lookAt;
    float distance = 0.f;
    if (!ComputeTarget(lookAt, distance)) {
        if (placed_) WritePose();
        return;
    }
    lookAt_ = targetLookAt_ = lookAt;
    distance_ = targetDistance_ = distance;
    lookAtVelocity_ = Vector3(0.f);
    distanceVelocity_ = 0.f;
    placed_ = true;
    WritePose();
}

void CameraRig::Advance(float dt) {
    if (!placed_ || dt <= 0.f) {
        // the first pose is a cut; a paused frame only rewrites the pose
        if (!placed_)
            Snap();
        else
            WritePose();
        return;
    }
    Vector3 lookAt;
    float distance = 0.f;
    if (!ComputeTarget(lookAt, distance)) {
        // nothing to look at: hold still
        lookAtVelocity_ = Vector3(0.f);
        distanceVelocity_ = 0.f;
        WritePose();
        return;
    }
    targetLookAt_ = lookAt;
    // the look-at point, per axis with the critically damped smoother (no overshoot)
    float smooth = settings_.positionDampingSeconds;
    for (int axis = 0; axis < 3; ++axis)
        lookAt_[axis] =
            smooth > 0.f ? Mathf::SmoothDamp(lookAt_[axis], lookAt[axis], lookAtVelocity_[axis], smooth, dt)
                         : lookAt[axis];
    // a smoothed path can leave a concave outline; keep it inside
    if (CameraConfiner* confiner = confiner_.Get()) lookAt_ = confiner->Confine(lookAt_);
    // the distance that frames the members around where the camera actually looks
    targetDistance_ = FramingDistance(lookAt_);
    float zoom =
        targetDistance_ > distance_ ? settings_.zoomOutDampingSeconds : settings_.zoomInDampingSeconds;
    distance_ = zoom > 0.f ? Mathf::SmoothDamp(distance_, targetDistance_, distanceVelocity_, zoom, dt)
                           : targetDistance_;
    WritePose();
}

void CameraRig::WritePose() {
    Transform* transform = GetTransform();
    if (!transform) return;
    // the camera stands back along the direction the look-at point is seen in: the frame's middle
    Quaternion toLookAt = Quat::Euler(settings_.pitchDegrees - LookAtElevation(), settings_.yawDegrees, 0.f);
    transform->SetPositionAndRotation(lookAt_ - (toLookAt * Axis::forward) * distance_, ViewRotation());
}

void CameraRig::LateUpdate() {
    Advance(Time::DeltaTime());
}

} // namespace platform
