#pragma once
// Scenes shared by the steering tests and the steering benchmark: static boxes for walls, a
// floor, and an agent that walks along its sensor's output.

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/steering/SteeringSensor.h"

#include <string>

namespace steering_scenes {

using namespace platform;

/// A static box of full size `size` centred at `center`, on a layer.
inline GameObject* AddBox(const std::string& name, const Vector3& center, const Vector3& size,
                          int layer = 0) {
    GameObject* box = GameObject::Create(name);
    box->GetTransform()->SetPosition(center);
    box->SetLayer(layer);
    box->AddComponent<BoxCollider>()->SetSize(size);
    return box;
}

/// A 40 m floor whose top face lies at y = 0.
inline GameObject* AddFloor() {
    return AddBox("Floor", {0, -0.5f, 0}, {40, 1, 40});
}

/// An agent object at a position with a steering sensor using the given settings.
inline SteeringSensor* AddAgent(const std::string& name, const Vector3& at,
                                const SteeringSensor::Settings& settings = {}) {
    GameObject* agent = GameObject::Create(name);
    agent->GetTransform()->SetPosition(at);
    SteeringSensor* sensor = agent->AddComponent<SteeringSensor>();
    sensor->SetSettings(settings);
    return sensor;
}

/// Moves an agent along its sensor's output for one frame at a walking speed (m/s).
inline void Walk(SteeringSensor& sensor, float speed, float dt) {
    Transform* t = sensor.GetTransform();
    t->SetPosition(t->Position() + sensor.GetSteering(sensor.Destination()) * speed * dt);
}

} // namespace steering_scenes
