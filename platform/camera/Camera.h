#pragma once
// platform/camera: the camera rig of a match. A target group holds the objects to keep in
// view (weighted, with radii); a confiner holds the 2D outline the look-at point stays inside;
// the rig looks at the group from a fixed pitch and yaw, frames every member with a margin
// for the current aspect ratio, smooths its moves and writes its pose to its object's
// Transform for the renderer's camera to read. Own code on platform/engine.

#include "platform/camera/CameraConfiner.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/CameraTargetGroup.h"
