#pragma once
// A world with a floor and helpers to build a level of boxes and walking bodies; every frame
// runs exactly one physics step of 0.02 s.

#include "platform/movement/Movement.h"
#include "platform/physics/Physics.h"
#include "tests/support/WorldTest.h"

#include <string>

class MovementTest : public WorldTest {
protected:
    static constexpr float DT = 0.02f;

    /// A static box by centre, size and rotation in degrees.
    platform::GameObject* Box(const std::string& name, const platform::Vector3& center,
                              const platform::Vector3& size,
                              const platform::Vector3& eulerDeg = platform::Vector3(0)) {
        platform::GameObject* box = platform::GameObject::Create(name);
        box->GetTransform()->SetPosition(center);
        box->GetTransform()->SetEulerAngles(eulerDeg);
        box->AddComponent<platform::BoxCollider>()->SetSize(size);
        return box;
    }
    /// A floor 40 m wide whose top lies at y = 0.
    platform::GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    /// A walking body standing at a point (a hair above, so its first step lands it).
    platform::CharacterMovement* Body(const platform::Vector3& at, const std::string& name = "Body") {
        platform::GameObject* object = platform::GameObject::Create(name);
        object->GetTransform()->SetPosition(at + platform::Vector3(0, 0.005f, 0));
        return object->AddComponent<platform::CharacterMovement>();
    }
    /// Runs physics steps (one per frame).
    void Steps(int count) { Step(count, DT); }
    /// Runs steps until the body is walking, at most a second.
    void Settle(platform::CharacterMovement* body) {
        for (int i = 0; i < 50 && !body->IsOnGround(); ++i)
            Steps(1);
        Steps(1);
    }
};
