#include "match/OverheadAnchor.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace {
// One lookup of the main camera per frame serves every anchor of a world; while there is no
// camera (headless runs) the search is retried only every few frames. Kept per world.
struct CameraCache : WorldSystem {
    Handle<Camera> camera;
    int64_t lastSearchFrame = -1;
    bool lastSearchFound = false;
};
} // namespace

Camera* OverheadAnchor::MainCamera() {
    World* world = World::Current();
    if (!world) return nullptr;
    CameraCache& cache = world->GetSystem<CameraCache>();
    Camera* camera = cache.camera.Get();
    if (camera && camera->IsActiveAndEnabled() && camera->GetGameObject()->CompareTag("MainCamera")) return camera;
    // a camera that went away is looked for again at once; a search that found none waits
    const int64_t frame = Time::FrameCount();
    if (cache.lastSearchFrame >= 0 && !cache.lastSearchFound && frame - cache.lastSearchFrame < CAMERA_RETRY_FRAMES)
        return nullptr;
    if (cache.lastSearchFrame == frame) return nullptr;
    cache.lastSearchFrame = frame;
    cache.camera = Camera::Main();
    cache.lastSearchFound = cache.camera.Get() != nullptr;
    return cache.camera.Get();
}

std::optional<Vector3> OverheadAnchor::WorldPoint() const {
    Transform* t = target.Get();
    if (!t) return std::nullopt;
    return t->Position() + worldOffset;
}

void OverheadAnchor::SetVisible(bool visible) {
    visible_ = visible;
    CanvasGroup* group = group_.Get();
    if (!group) {
        group = GetComponent<CanvasGroup>();
        if (!group) group = GetGameObject()->AddComponent<CanvasGroup>();
        group_ = group;
    }
    group->SetAlpha(visible ? 1.f : 0.f);
    group->SetBlocksRaycasts(visible);
}

void OverheadAnchor::Place() {
    std::optional<Vector3> point = WorldPoint();
    Camera* camera = point ? MainCamera() : nullptr;
    auto* rect = GetComponent<RectTransform>();
    if (!point || !camera || !rect || Screen::Width() <= 0 || Screen::Height() <= 0) {
        SetVisible(false);
        return;
    }
    const Vector3 screen = camera->WorldToScreenPoint(*point);
    if (screen.z <= camera->NearClipPlane()) {
        SetVisible(false);
        return;
    }
    // the screen point as a fraction of the screen, y down as the UI counts
    const Vector2 fraction{screen.x / static_cast<float>(Screen::Width()),
                           1.f - screen.y / static_cast<float>(Screen::Height())};

    // the same point in the parent's rectangle: through the canvas when there is one, so a
    // parent that does not cover the canvas still gets the right anchor
    Vector2 anchor = fraction;
    GameObject* parent = GetGameObject()->Parent();
    if (Canvas* canvas = rect->RootCanvas(); canvas && parent) {
        const Rect canvasRect = canvas->CanvasRect();
        const Vector2 onCanvas = canvasRect.Min() + fraction * canvasRect.Size();
        const RectLayout layout = RectTransform::LayoutOf(parent);
        const Vector2 local = (onCanvas - layout.offset) / layout.scale;
        const Vector2 size = layout.rect.Size();
        if (size.x > 0.f && size.y > 0.f && layout.scale.x != 0.f && layout.scale.y != 0.f)
            anchor = (local - layout.rect.Min()) / size;
    }
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(screenOffset);
    SetVisible(true);
}

void OverheadAnchor::LateUpdate() { Place(); }
