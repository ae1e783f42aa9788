#pragma once
// platform/physics: rigid bodies, colliders, triggers, joints and queries for the game, on
// Bullet 3 (single precision). Bullet stays behind these headers.
//
// PhysicsWorld is the simulation on its own, stepped by hand; it is what tests and benchmarks
// drive directly.

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsCollider.h"
#include "platform/physics/PhysicsJoint.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
