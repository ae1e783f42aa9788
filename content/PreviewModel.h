#pragma once
// PreviewModel: the light 3D model of an outfit shown on menus and reward screens, and the little
// stage that films it into a UI image. The model is a skeleton playing the fighters' idle with
// the outfit's meshes, on the "UIPreview" layer, turning slowly; it has no physics and no AI.

#include "platform/engine/Engine.h"

#include <string>

namespace platform {
class Camera;
class UiImage;
} // namespace platform

class PreviewModel {
public:
    /// The layer of preview models, seen only by preview cameras.
    static constexpr int LAYER = 14;

    /// A stage: where models stand, and the camera that films them.
    struct Stage {
        /// Parent of the models (the turning stand).
        platform::GameObject* wrapper = nullptr;
        /// The camera that films the stand.
        platform::Camera* camera = nullptr;
    };

    /// Makes the model of an outfit under a parent (the scene root when null), standing at the
    /// parent's origin and facing +Z. Never null while a world exists.
    static platform::GameObject* Create(const std::string& outfitId, platform::Transform* parent);
    /// Makes a stage far below the arenas at `origin`: a turning stand, a camera looking at its
    /// model from the front, and a key light when `withLight` (leave it out over a scene that
    /// has its own light: the brightest light wins).
    static Stage CreateStage(const std::string& name, const platform::Vector3& origin, bool withLight);
    /// Shows a stage's camera in a UI image (a PreviewView of the given pixel size).
    static void ShowIn(const Stage& stage, platform::UiImage* image, int widthPixels, int heightPixels);
};
