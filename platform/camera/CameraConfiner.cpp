#include "platform/camera/CameraConfiner.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

#include <cmath>
#include <limits>
#include <string>

namespace platform {

namespace {
// The name of a component's object, for log lines.
inline std::string NameOf(const Component* c) {
    return c->GetGameObject() ? c->GetGameObject()->Name() : std::string("?");
}

// The point of segment ab nearest to p.
Vector2 NearestOnSegment(const Vector2& p, const Vector2& a, const Vector2& b) {
    Vector2 ab = b - a;
    float lengthSq = glm::dot(ab, ab);
    if (lengthSq <= 0.f) return a;
    float t = Mathf::Clamp01(glm::dot(p - a, ab) / lengthSq);
    return a + ab * t;
}

// Even-odd crossing test (W. Randolph Franklin's PNPOLY).
bool InsidePolygon(const Vector2& p, const std::vector<Vector2>& poly) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vector2& a = poly[i];
        const Vector2& b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Distance from p to the polygon's outline, and the nearest outline point.
Vector2 NearestOnOutline(const Vector2& p, const std::vector<Vector2>& poly, float& distance) {
    Vector2 best = poly.front();
    distance = std::numeric_limits<float>::max();
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vector2 q = NearestOnSegment(p, poly[j], poly[i]);
        float d = glm::length(p - q);
        if (d < distance) {
            distance = d;
            best = q;
        }
    }
    return best;
}

// Points closer than this to the outline count as on it (float noise of a clamp).
constexpr float EDGE_TOLERANCE = 1e-4f;
} // namespace

void CameraConfiner::SetShape(std::vector<Vector2> points) {
    if (points.size() < 3)
        Log::Warning("CAMERA: confiner '" + NameOf(this) + "' got a shape of " +
                     std::to_string(points.size()) +
                     " points; it needs at least 3 and confines nothing until then");
    shape_ = std::move(points);
}

std::vector<Vector2> CameraConfiner::Rectangle(float width, float height) {
    float x = width * 0.5f, y = height * 0.5f;
    return {{-x, -y}, {x, -y}, {x, y}, {-x, y}};
}

std::vector<Vector2> CameraConfiner::RegularPolygon(int sides, float radius) {
    std::vector<Vector2> points;
    if (sides < 3) {
        Log::Warning("CAMERA: RegularPolygon needs at least 3 sides, got " + std::to_string(sides));
        return points;
    }
    for (int i = 0; i < sides; ++i) {
        float a = 2.f * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

std::vector<Vector2> CameraConfiner::WorldShape() const {
    Transform* t = GetTransform();
    Vector3 position = t ? t->Position() : Vector3(0.f);
    Vector3 scale = t ? t->LossyScale() : Vector3(1.f);
    // only the turn about the up axis counts for a shape lying on the ground
    Vector3 forward = t ? t->Forward() : Axis::forward;
    float yaw = std::atan2(forward.x, forward.z);
    if (std::fabs(forward.x) < Mathf::Epsilon && std::fabs(forward.z) < Mathf::Epsilon) yaw = 0.f;
    float c = std::cos(yaw), s = std::sin(yaw);
    std::vector<Vector2> out;
    out.reserve(shape_.size());
    for (const Vector2& p : shape_) {
        float u = p.x * scale.x, v = p.y * scale.y;
        // a positive yaw turns +Z toward +X: local X goes to (cos, -sin), local Z to (sin, cos)
        out.emplace_back(position.x + u * c + v * s, position.z - u * s + v * c);
    }
    return out;
}

bool CameraConfiner::Contains(const Vector3& point) const {
    if (shape_.size() < 3) return true;
    std::vector<Vector2> poly = WorldShape();
    Vector2 p(point.x, point.z);
    if (InsidePolygon(p, poly)) return true;
    float distance = 0.f;
    NearestOnOutline(p, poly, distance);
    return distance <= EDGE_TOLERANCE;
}

Vector3 CameraConfiner::Confine(const Vector3& point) const {
    if (shape_.size() < 3) return point;
    std::vector<Vector2> poly = WorldShape();
    Vector2 p(point.x, point.z);
    if (InsidePolygon(p, poly)) return point;
    float distance = 0.f;
    Vector2 q = NearestOnOutline(p, poly, distance);
    return {q.x, point.y, q.y};
}

} // namespace platform
