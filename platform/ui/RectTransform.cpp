/*
 * Turns anchors, pivot, offset and size delta into rectangles on demand, with nothing cached.
 * ComputeLayout asks LayoutOf for the parent's layout, which calls ComputeLayout on the parent in
 * turn, until a canvas or the top of the hierarchy ends the recursion. Rectangles stay unscaled on
 * the way back down while offset and scale accumulate beside them. Screen values then multiply the
 * result by the root canvas's scale factor.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

void RectTransform::Set(Vector2 anchor, Vector2 pivot, Vector2 anchoredPosition, Vector2 size) {
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = size;
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    pivot_ = {0.5f, 0.5f};
    // Insets of 10 left and 30 right in a parent 200 wide give a size delta of -40 and an offset
    // of -10: the width is 160 and the pivot lands at 90, so the box runs from 10 to 170.
    sizeDelta_ = {-(left + right), -(top + bottom)};
    anchoredPosition_ = {(left - right) * 0.5f, (top - bottom) * 0.5f};
}

RectLayout RectTransform::LayoutOf(const GameObject* object) {
    if (!object) return {};
    if (Canvas* canvas = object->GetComponent<Canvas>()) return {canvas->CanvasRect()};
    if (auto* rt = object->GetComponent<RectTransform>()) return rt->ComputeLayout();
    // a plain object in between (a folder in the hierarchy) passes its parent's rectangle on
    return LayoutOf(object->Parent());
}

RectLayout RectTransform::ComputeLayout() const {
    const GameObject* self = GetGameObject();
    if (!self) return {};
    if (Canvas* canvas = self->GetComponent<Canvas>()) return {canvas->CanvasRect()};
    RectLayout parent = LayoutOf(self->Parent());

    // the anchors give corners inside the parent; the pivot sits at the anchor point plus the offset
    const Rect& pr = parent.rect;
    Vector2 anchorLo = pr.Min() + anchorMin_ * pr.Size();
    Vector2 anchorHi = pr.Min() + anchorMax_ * pr.Size();
    Vector2 size = (anchorHi - anchorLo) + sizeDelta_;
    Vector2 pivotPoint = anchorLo + (anchorHi - anchorLo) * pivot_ + anchoredPosition_;
    Vector2 min = pivotPoint - size * pivot_;

    // the own Transform scale acts around the pivot and carries over to the children
    Vector3 s3 = self->GetTransform()->LocalScale();
    Vector2 s{s3.x, s3.y};
    RectLayout out;
    out.rect = Rect(min.x, min.y, size.x, size.y);
    // Scaling by s around a point p maps x to p * (1 - s) + s * x, and the parent's mapping is
    // applied to that. With the pivot at 100 and a scale of 0.5 the local offset is 50, so 100
    // stays at 100.
    out.offset = parent.offset + parent.scale * (pivotPoint * (Vector2(1) - s));
    out.scale = parent.scale * s;
    return out;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* root = nullptr;
    // The walk does not stop at the first hit: the last canvas found is the topmost, so a nested
    // canvas never supplies the scale factor.
    for (const GameObject* o = GetGameObject(); o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

Rect RectTransform::ScreenRect() const {
    Rect r = CanvasRect();
    Canvas* canvas = RootCanvas();
    float k = canvas ? canvas->ScaleFactor() : 1.f;
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

Vector2 RectTransform::PixelsPerUnit() const {
    Canvas* canvas = RootCanvas();
    return ComputeLayout().scale * (canvas ? canvas->ScaleFactor() : 1.f);
}

Rect RectTransform::ScreenRectOf(const GameObject* object) {
    if (!object) return {};
    if (auto* rt = object->GetComponent<RectTransform>()) return rt->ScreenRect();
    if (auto* canvas = object->GetComponent<Canvas>()) {
        Vector2 s = canvas->ScreenSize();
        return {0, 0, s.x, s.y};
    }
    return {};
}

} // namespace platform
