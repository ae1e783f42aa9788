#pragma once
// platform/movement: the walking body of fighters and navigation. CharacterMovement is a
// kinematic capsule with its own collide-and-slide on the physics module's sweeps; NavMesh
// builds a navigation mesh from level geometry with Recast and answers path, sample, raycast
// and random-point queries with Detour; NavMeshAgent plans paths that CharacterMovement walks.
// Stands on platform/engine, platform/physics, platform/input and Recast/Detour.

#include "platform/movement/CharacterMovement.h"
#include "platform/movement/NavMesh.h"
#include "platform/movement/NavMeshAgent.h"
#include "platform/movement/NavMeshGeometry.h"
#include "platform/movement/NavMeshSystem.h"
