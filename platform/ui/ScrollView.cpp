/*
 * Scrolls a content rectangle by changing its anchored position, from drags, coasting or
 * normalised positions, and pulls it back with Clamp after each such move. Drag events only place
 * the content; LateUpdate derives the velocity from how far it moved since the previous frame,
 * coasts once the drag has ended and reports the movement. Positions are compared as unscaled
 * layout rectangles, so Transform scales do not disturb the bounds.
 */
#include "platform/ui/ScrollView.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace platform {

namespace {
// below this speed (reference pixels per second) coasting stops
constexpr float REST_SPEED = 1.f;
} // namespace

void ScrollView::SetContent(RectTransform* content) {
    content_ = content;
    RectTransform* viewport = Viewport();
    if (content && viewport && content->GetGameObject()->Parent() != viewport->GetGameObject())
        Log::Warning("UI: scroll view '" + GetGameObject()->Name() + "' has content '" +
                     content->GetGameObject()->Name() + "' that is not a child of its viewport");
}

RectTransform* ScrollView::Viewport() const {
    if (RectTransform* v = viewport_.Get()) return v;
    return GetComponent<RectTransform>();
}

bool ScrollView::Bounds(Rect& content, Rect& view) const {
    RectTransform* c = content_.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return false;
    content = c->LayoutRect();
    view = v->LayoutRect();
    return true;
}

Vector2 ScrollView::Clamp() {
    Rect c, v;
    if (!Bounds(c, v)) return Vector2(0);
    // each axis: the content's start lies between (view start - hidden part) and the view start
    auto correct = [](float contentMin, float contentSize, float viewMin, float viewSize) {
        float hidden = contentSize - viewSize;
        // Content 300 long in a view of 100 that starts at 0 hides 200, so its start may lie in
        // -200..0, and a start of -250 is corrected by 50. Content that fits has both limits at
        // the view start and is pinned there.
        float lo = hidden > 0 ? viewMin - hidden : viewMin;
        return Mathf::Clamp(contentMin, lo, viewMin) - contentMin;
    };
    Vector2 fix{correct(c.x, c.width, v.x, v.width), correct(c.y, c.height, v.y, v.height)};
    if (fix != Vector2(0)) content_->SetAnchoredPosition(content_->AnchoredPosition() + fix);
    return fix;
}

float ScrollView::HorizontalNormalizedPosition() const {
    Rect c, v;
    if (!Bounds(c, v)) return 0;
    float hidden = c.width - v.width;
    return hidden > 0 ? Mathf::Clamp01((v.x - c.x) / hidden) : 0.f;
}

float ScrollView::VerticalNormalizedPosition() const {
    Rect c, v;
    if (!Bounds(c, v)) return 1;
    float hidden = c.height - v.height;
    // Y grows downward, so content that starts level with the view shows its top and gives 1; with
    // 200 units hidden and 50 of them scrolled past, the result is 0.75.
    return hidden > 0 ? 1.f - Mathf::Clamp01((v.y - c.y) / hidden) : 1.f;
}

void ScrollView::SetHorizontalNormalizedPosition(float t) {
    Rect c, v;
    if (!Bounds(c, v)) return;
    float hidden = std::max(0.f, c.width - v.width);
    float want = v.x - Mathf::Clamp01(t) * hidden;
    content_->SetAnchoredPosition(content_->AnchoredPosition() + Vector2(want - c.x, 0));
    Clamp();
}

void ScrollView::SetVerticalNormalizedPosition(float t) {
    Rect c, v;
    if (!Bounds(c, v)) return;
    float hidden = std::max(0.f, c.height - v.height);
    float want = v.y - (1.f - Mathf::Clamp01(t)) * hidden;
    content_->SetAnchoredPosition(content_->AnchoredPosition() + Vector2(0, want - c.y));
    Clamp();
}

// Uses the parent's scale because the anchored position is measured in the parent's space, where
// the content's own scale has no effect. Without a parent rectangle the root canvas's factor
// applies.
Vector2 ScrollView::ParentPixelsPerUnit() const {
    RectTransform* c = content_.Get();
    GameObject* parent = c ? c->GetGameObject()->Parent() : nullptr;
    if (parent)
        if (auto* rt = parent->GetComponent<RectTransform>()) return rt->PixelsPerUnit();
    Canvas* canvas = c ? c->RootCanvas() : nullptr;
    return Vector2(canvas ? canvas->ScaleFactor() : 1.f);
}

void ScrollView::OnBeginDrag(const PointerEventData& e) {
    if (!content_ || !IsActiveAndEnabled()) return;
    dragging_ = true;
    velocity_ = Vector2(0);
    // OnDrag measures from these start values rather than from the last event, so movement cut off
    // at an edge is not lost: the content stays under the finger once it comes back.
    pointerStart_ = e.position;
    contentStart_ = content_->AnchoredPosition();
}

void ScrollView::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !content_) return;
    // the content follows the finger on the enabled axes
    Vector2 moved = (e.position - pointerStart_) / ParentPixelsPerUnit();
    if (!horizontal_) moved.x = 0;
    if (!vertical_) moved.y = 0;
    content_->SetAnchoredPosition(contentStart_ + moved);
    Clamp();
}

void ScrollView::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
}

void ScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2(0);
    hasPrevious_ = false;
}

void ScrollView::LateUpdate() {
    RectTransform* c = content_.Get();
    float dt = Time::UnscaledDeltaTime();
    if (!c || dt <= 0) return;
    Vector2 position = c->AnchoredPosition();
    // With no earlier position, the first frame measures a speed of zero and reports no change.
    if (!hasPrevious_) previous_ = position;

    if (dragging_) {
        // the release speed follows the drag, smoothed over about a tenth of a second
        if (inertia_) {
            Vector2 frameVelocity = (position - previous_) / dt;
            // A frame of 0.02 s contributes 20% of its own speed, and one of 0.1 s or longer
            // replaces the velocity. Holding the finger still before release therefore lets the
            // speed fade.
            velocity_ = glm::mix(velocity_, frameVelocity, std::min(1.f, dt * 10));
        }
    } else if (velocity_ != Vector2(0)) {
        if (inertia_) {
            velocity_ *= std::pow(decelerationRate_, dt);
            if (std::fabs(velocity_.x) < REST_SPEED) velocity_.x = 0;
            if (std::fabs(velocity_.y) < REST_SPEED) velocity_.y = 0;
        } else {
            velocity_ = Vector2(0);
        }
        if (!horizontal_) velocity_.x = 0;
        if (!vertical_) velocity_.y = 0;
        c->SetAnchoredPosition(position + velocity_ * dt);
        // hitting an edge stops that axis
        Vector2 fix = Clamp();
        if (fix.x != 0) velocity_.x = 0;
        if (fix.y != 0) velocity_.y = 0;
        // Read again because Clamp may have moved the content; the comparison below needs the
        // final position.
        position = c->AnchoredPosition();
    }
    if (hasPrevious_ && position != previous_)
        onValueChanged_.Invoke({HorizontalNormalizedPosition(), VerticalNormalizedPosition()});
    previous_ = position;
    hasPrevious_ = true;
}

} // namespace platform
