#pragma once
// platform/ragdoll: the fighters' active ragdoll. A RagdollController builds one physical
// muscle per bone of an animated skeleton and pins the bodies to it; a PuppetBehaviour takes
// hits, loses balance, lies limp, gets up and regains balance, with events for each; muscle
// collision broadcasters pass the muscles' collisions on; a PropMuscle carries a held object.
// Stands on platform/engine and platform/physics; bone names come from the animation module's
// header (HumanoidBones.h, its constants only).

#include "platform/ragdoll/Muscle.h"
#include "platform/ragdoll/MuscleCollision.h"
#include "platform/ragdoll/MuscleCollisionBroadcaster.h"
#include "platform/ragdoll/PropMuscle.h"
#include "platform/ragdoll/PuppetBehaviour.h"
#include "platform/ragdoll/RagdollController.h"
#include "platform/ragdoll/RagdollEvent.h"
#include "platform/ragdoll/RagdollSettings.h"
