#pragma once
// The engine layer the game stands on: scene objects carrying components, a transform
// hierarchy, scenes, templates that are copied, a fixed physics step and a per-frame step,
// time, random numbers, routines, resources and application notifications.
// Built on the standard library, spdlog and glm.

#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
