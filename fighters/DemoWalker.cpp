#include "fighters/DemoWalker.h"

using namespace platform;

void DemoWalker::PlaceAtStart() {
    angle_ = startAngle * Mathf::Deg2Rad;
    Transform* t = GetTransform();
    Vector3 position = center + Vector3(std::cos(angle_), 0, std::sin(angle_)) * radiusUnits;
    if (speedUnits > 0.f) t->SetPositionAndRotation(position, Quat::LookRotation({-std::sin(angle_), 0, std::cos(angle_)}));
}

void DemoWalker::Start() { angle_ = startAngle * Mathf::Deg2Rad; }

void DemoWalker::Update() {
    float dt = Time::DeltaTime();
    if (radiusUnits > 0.01f) angle_ += speedUnits * dt / radiusUnits;
    Transform* t = GetTransform();
    Vector3 position = center + Vector3(std::cos(angle_), 0, std::sin(angle_)) * radiusUnits;
    if (speedUnits > 0.f) {
        // Face along the circle, the way the fighter walks.
        Vector3 heading(-std::sin(angle_), 0, std::cos(angle_));
        t->SetRotation(Quat::LookRotation(heading));
        t->SetPosition(position);
    }
    // The walk cycle sits at 0.75 on the blend; scale it with the speed.
    if (Animator* a = animator.Get()) a->SetFloat("Velocity", Mathf::Clamp(speedUnits / 1.6f, 0.f, 1.5f), 0.1f, dt);
}
