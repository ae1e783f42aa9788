#include "platform/camera/CameraRig.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>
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

float CameraRig::FramingDistance(const Vector3& lookAt) const {
    CameraTargetGroup* group = follow_.Get();
    if (!group || group->IsEmpty()) return settings_.minDistance;
    Quaternion rotation = ViewRotation();
    Vector3 right = rotation * Axis::right, up = rotation * Axis::up, forward = rotation * Axis::forward;
    // half angles of the part of the view members may fill, per screen axis
    float tanV = std::tan(settings_.fieldOfViewDegrees * 0.5f * Mathf::Deg2Rad) * settings_.frameFraction;
    float tanH =
        std::tan(settings_.fieldOfViewDegrees * 0.5f * Mathf::Deg2Rad) * aspect_ * settings_.frameFraction;
    float halfV = std::atan(tanV), halfH = std::atan(tanH);
    float sinV = std::sin(halfV), cosV = std::cos(halfV), sinH = std::sin(halfH), cosH = std::cos(halfH);

    float distance = settings_.minDistance;
    for (const CameraTarget& t : group->Targets()) {
        if (!t.target || t.weight <= 0.f) continue;
        Vector3 offset = t.target->Position() - lookAt;
        float x = glm::dot(offset, right), y = glm::dot(offset, up), z = glm::dot(offset, forward);
        // a sphere at view depth D stays inside the side planes of half angle h when
        // D sin h >= r + |x| cos h (its centre's distance to each plane is at least r)
        float depthH = (t.radius + std::fabs(x) * cosH) / sinH;
        float depthV = (t.radius + std::fabs(y) * cosV) / sinV;
        distance = std::max(distance, std::max(depthH, depthV) - z);
    }
    return std::min(distance, settings_.maxDistance);
}

bool CameraRig::ComputeTarget(Vector3& lookAt, float& distance) const {
    CameraTargetGroup* group = follow_.Get();
    if (!group || group->IsEmpty()) return false;
    lookAt = group->Center();
    if (CameraConfiner* confiner = confiner_.Get()) lookAt = confiner->Confine(lookAt);
    distance = FramingDistance(lookAt);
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
    Quaternion rotation = ViewRotation();
    transform->SetPositionAndRotation(lookAt_ - (rotation * Axis::forward) * distance_, rotation);
}

void CameraRig::LateUpdate() {
    Advance(Time::DeltaTime());
}

} // namespace platform
