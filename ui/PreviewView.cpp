/*
 * Owns an off-screen render target from Start to OnDestroy and links a camera, which draws into
 * it, to an image, which shows it.
 */
#include "ui/PreviewView.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTargetSprite.h"

using namespace platform;

void PreviewView::Start() {
    World* world = World::Current();
    // A nonzero target_ means the target exists already, so a repeated Start makes no second one.
    if (!world || target_ != 0) return;
    if (!image) image = GetComponent<UiImage>();
    target_ = world->GetSystem<RenderSystem>().GetRenderer().CreateRenderTarget(widthPixels, heightPixels);
    if (target_ == 0) {
        Log::Warning("UI: the preview view " + GetGameObject()->Name() + " got no render target");
        return;
    }
    if (Camera* cam = camera.Get()) cam->SetTargetTexture(target_);
    if (UiImage* view = image.Get()) view->SetSprite(RenderTargetSprite(target_));
}

void PreviewView::OnDestroy() {
    if (target_ == 0) return;
    // The camera goes back to the screen first, so it is not left pointing at a destroyed target.
    if (Camera* cam = camera.Get()) cam->SetTargetTexture(SCREEN_TARGET);
    if (World* world = World::Current())
        if (RenderSystem* render = world->FindSystem<RenderSystem>()) render->GetRenderer().DestroyRenderTarget(target_);
    target_ = 0;
}
