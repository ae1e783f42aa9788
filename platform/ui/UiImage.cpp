#include "platform/ui/UiImage.h"

#include <algorithm>
#include <cmath>

namespace platform {

Rect UiImage::FilledRect(const Rect& r) const {
    switch (fillMethod_) {
    case FillMethod::Horizontal: {
        float w = r.width * fillAmount_;
        return {fillReversed_ ? r.XMax() - w : r.x, r.y, w, r.height};
    }
    case FillMethod::Vertical: {
        float h = r.height * fillAmount_;
        return {r.x, fillReversed_ ? r.y : r.YMax() - h, r.width, h};
    }
    default:
        return r;
    }
}

std::vector<Vector2> UiImage::FillPolygon(const Rect& r) const {
    std::vector<Vector2> out;
    if (fillMethod_ != FillMethod::Radial360) {
        Rect f = FilledRect(r);
        if (f.width <= 0 || f.height <= 0) return out;
        out = {f.Min(), {f.XMax(), f.y}, f.Max(), {f.x, f.YMax()}};
        return out;
    }
    if (fillAmount_ <= 0 || r.width <= 0 || r.height <= 0) return out;

    // a ray from the centre at each angle, cut where it leaves the rectangle
    Vector2 c = r.Center();
    Vector2 half = r.Size() * 0.5f;
    auto edgePoint = [&](float angle) {
        // angle 0 points up (y down, so -y), growing clockwise
        Vector2 d{std::sin(angle), -std::cos(angle)};
        float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f;
        float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f;
        return c + d * std::min(tx, ty);
    };
    float sweep = 2 * Mathf::PI * fillAmount_;
    float sign = fillReversed_ ? -1.f : 1.f;
    int segments = std::max(1, static_cast<int>(std::ceil(fillAmount_ * 60))); // 6 degrees each
    std::vector<float> angles;
    for (int i = 0; i <= segments; ++i)
        angles.push_back(sweep * i / segments);
    // the corners are kept exactly so that a full fill covers the whole rectangle
    float corner = std::atan2(half.x, half.y);
    for (float a : {corner, Mathf::PI - corner, Mathf::PI + corner, 2 * Mathf::PI - corner}) {
        // measured the other way round when reversed
        float along = fillReversed_ ? 2 * Mathf::PI - a : a;
        if (along > 0 && along < sweep) angles.push_back(along);
    }
    std::sort(angles.begin(), angles.end());
    out.push_back(c);
    for (float a : angles)
        out.push_back(edgePoint(sign * a));
    return out;
}

} // namespace platform
