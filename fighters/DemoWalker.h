#pragma once
// DemoWalker: walks a demo fighter round a circle and feeds its animator the speed, for sandbox
// and art scenes where no fighter brain runs.

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"

class DemoWalker : public platform::Component {
    PLATFORM_COMPONENT(DemoWalker)

    platform::Vector3 center{0};
    float radiusUnits = 2.f;
    /// Walking speed in units per second (0: stand in place).
    float speedUnits = 1.2f;
    /// Where on the circle the walk starts, in degrees.
    float startAngle = 0.f;
    platform::Handle<platform::Animator> animator;

    /// Puts the object where the walk starts (call before anything follows it, such as a ragdoll
    /// built on it, so nothing jumps on the first frame).
    void PlaceAtStart();

    void Start() override;
    void Update() override;

private:
    float angle_ = 0;
};
