#pragma once
// platform/animation: the animation controller of the engine. Clips are keyframed local
// rotations (and optional positions) of bones, built in code or read from JSON, with named
// events. An AnimatorController holds parameters (floats with damping, ints, bools,
// triggers), layers with weights and bone masks, and per layer a state machine of clips and
// blend trees joined by transitions. The Animator component plays a controller on the
// skeleton under its object every LateUpdate and hands clip events to its listeners.
// HumanoidBones names the fighter's skeleton, HumanoidClips builds its clips procedurally and
// FighterAnimatorController assembles the fighter's controller. Own code on platform/engine.
//
//   auto* animator = body->AddComponent<Animator>(FighterAnimatorController::Create());
//   animator->SetFloat("Velocity", speed * 1.5f, Time::DeltaTime(), Time::DeltaTime());
//   animator->SetTrigger("Punch1");

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationEventReceiver.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/BlendTree.h"
#include "platform/animation/FighterAnimatorController.h"
#include "platform/animation/HumanoidBones.h"
#include "platform/animation/HumanoidClips.h"
