#pragma once
// PreviewView: shows a 3D view in a UI image. It makes an off-screen target of a fixed pixel
// size, points its camera at it and sets the image's sprite to the target; the target is freed
// when the view goes.

#include "platform/render/Render.h"
#include "platform/ui/Ui.h"

class PreviewView : public platform::Component {
    PLATFORM_COMPONENT(PreviewView)

    /// The camera that draws into the view.
    platform::Handle<platform::Camera> camera;
    /// The image that shows the view (looked up on this object when unset).
    platform::Handle<platform::UiImage> image;
    /// Size of the off-screen target in pixels.
    int widthPixels = 512;
    /// Size of the off-screen target in pixels.
    int heightPixels = 512;

    /// The target drawn into; 0 before the view starts or when it could not be made.
    platform::RenderTargetId Target() const { return target_; }

    void Start() override;
    void OnDestroy() override;

private:
    platform::RenderTargetId target_ = 0;
};
