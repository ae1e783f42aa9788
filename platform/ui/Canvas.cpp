/*
 * Turns a screen size and a reference size into one scale factor, from which the canvas rectangle
 * in reference pixels follows. Both sizes start positive and their setters reject zero or negative
 * sides, which the divisions and logarithms rely on. Static calls find the running root canvases
 * and push a new screen size to them.
 */
#include "platform/ui/Canvas.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Canvas::SetReferenceResolution(Vector2 size) {
    if (size.x <= 0 || size.y <= 0) {
        Log::Warning("UI: reference resolution must be positive; keeping the old one");
        return;
    }
    referenceResolution_ = size;
}

void Canvas::SetScreenSize(Vector2 size) {
    if (size.x <= 0 || size.y <= 0) {
        Log::Warning("UI: screen size must be positive; keeping the old one");
        return;
    }
    screenSize_ = size;
}

float Canvas::ScaleFactor() const {
    // blend in log2 space so that a screen twice as wide and half as high scales by 1 at 0.5
    float logWidth = std::log2(screenSize_.x / referenceResolution_.x);
    // With the default reference size and match, a 1080x2400 screen gives logs of 0 and about
    // 0.32, so the factor is about 1.118 and CanvasRect about 966x2147.
    float logHeight = std::log2(screenSize_.y / referenceResolution_.y);
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, match_));
}

Rect Canvas::CanvasRect() const {
    Vector2 size = screenSize_ / ScaleFactor();
    return {0, 0, size.x, size.y};
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    if (!GetGameObject()) return out;
    for (Graphic* g : GetGameObject()->GetComponentsInChildren<Graphic>())
        if (g->IsActiveAndEnabled()) out.push_back(g);
    return out;
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* c : FindObjectsOfType<Canvas>()) {
        if (!c->IsActiveAndEnabled()) continue;
        GameObject* parent = c->GetGameObject()->Parent();
        if (parent && parent->GetComponentInParent<Canvas>()) continue;
        roots.push_back(c);
    }
    // hierarchy order is kept among equal sort orders
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    return roots;
}

// Root canvases that are inactive or disabled at the time of the call are left out and keep their
// old size.
void Canvas::SetScreenSizeForAll(Vector2 size) {
    for (Canvas* c : RootCanvases())
        c->SetScreenSize(size);
}

} // namespace platform
