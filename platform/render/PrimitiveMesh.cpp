#include "platform/render/PrimitiveMesh.h"

#include <cmath>

namespace platform {
namespace {

constexpr float MIN_SIZE = 1e-4f;   // smaller sizes would give degenerate normals
// above this many pixels of radius a silhouette shows the medium mesh's corners
constexpr float HIGH_DETAIL_PIXELS = 48.f;
constexpr float MEDIUM_DETAIL_PIXELS = 12.f;

// segments of round shapes: sides around Y, latitude bands of a sphere, bands of each capsule cap
struct Tessellation {
    int sides, sphereRings, capRings;
};

Tessellation TessellationFor(MeshDetail detail) {
    switch (detail) {
    case MeshDetail::Low: return {8, 4, 2};      // 48 triangles a sphere: a few pixels across
    case MeshDetail::Medium: return {16, 8, 4};  // about 240
    case MeshDetail::High: return {32, 16, 8};   // about 1000: round at phone sizes up close
    }
    return {32, 16, 8};
}

int SidesOf(const PrimitiveMesh& mesh, const Tessellation& t) { return mesh.sides >= 3 ? mesh.sides : t.sides; }

uint32_t AddVertex(MeshData& data, Vector3 position, Vector3 normal) {
    data.vertices.push_back({position, glm::normalize(normal)});
    return static_cast<uint32_t>(data.vertices.size() - 1);
}

void AddTriangle(MeshData& data, uint32_t a, uint32_t b, uint32_t c) {
    data.indices.insert(data.indices.end(), {a, b, c});
}

// A quad a-b-c-d in order around its edge, with cross(b - a, d - a) pointing out.
void AddQuad(MeshData& data, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(data, a, b, c);
    AddTriangle(data, a, c, d);
}

void BuildBox(MeshData& data) {
    // each face: its normal and two in-face axes u, v with cross(u, v) == normal
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& face : faces) {
        const Vector3 n = face[0] * 0.5f, u = face[1] * 0.5f, v = face[2] * 0.5f;
        const uint32_t a = AddVertex(data, n - u - v, face[0]);
        const uint32_t b = AddVertex(data, n + u - v, face[0]);
        const uint32_t c = AddVertex(data, n + u + v, face[0]);
        const uint32_t d = AddVertex(data, n - u + v, face[0]);
        AddQuad(data, a, b, c, d);
    }
}

// Rings of vertices around Y; ring r sits at angle polar[r] from +Y on a sphere of the given
// radius whose centre is shifted by centreY[r]. Used for spheres and the capsule's caps + body.
void BuildLathe(MeshData& data, const std::vector<float>& polar, const std::vector<float>& centreY,
                float radius, int sides) {
    const uint32_t first = static_cast<uint32_t>(data.vertices.size());
    for (size_t r = 0; r < polar.size(); ++r) {
        const float sinP = std::sin(polar[r]), cosP = std::cos(polar[r]);
        for (int s = 0; s <= sides; ++s) {
            // the seam column is duplicated so every ring closes on itself
            const float a = 2.f * Mathf::PI * static_cast<float>(s % sides) / static_cast<float>(sides);
            const Vector3 n{sinP * std::sin(a), cosP, sinP * std::cos(a)};
            AddVertex(data, n * radius + Vector3(0, centreY[r], 0), n);
        }
    }
    const uint32_t stride = static_cast<uint32_t>(sides + 1);
    for (uint32_t r = 0; r + 1 < polar.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(sides); ++s) {
            const uint32_t top = first + r * stride + s, bottom = top + stride;
            // top ring is nearer +Y; going +s turns from +Z toward +X
            if (r > 0) AddTriangle(data, top, bottom, top + 1);
            if (r + 2 < polar.size()) AddTriangle(data, top + 1, bottom, bottom + 1);
        }
    }
}

void BuildSphere(MeshData& data, const Tessellation& t) {
    std::vector<float> polar, centre;
    for (int r = 0; r <= t.sphereRings; ++r) {
        polar.push_back(Mathf::PI * static_cast<float>(r) / static_cast<float>(t.sphereRings));
        centre.push_back(0.f);
    }
    BuildLathe(data, polar, centre, 0.5f, t.sides);
}

void BuildCapsule(MeshData& data, float height, float radius, const Tessellation& t) {
    const int capRings = t.capRings;
    const float half = height * 0.5f - radius; // half length of the straight part
    std::vector<float> polar, centre;
    if (half < MIN_SIZE) {
        // no straight part: the two caps make a sphere (a zero-height band would be degenerate)
        for (int r = 0; r <= 2 * capRings; ++r) {
            polar.push_back(Mathf::PI * static_cast<float>(r) / static_cast<float>(2 * capRings));
            centre.push_back(0.f);
        }
        BuildLathe(data, polar, centre, radius, t.sides);
        return;
    }
    for (int r = 0; r <= capRings; ++r) {
        polar.push_back(0.5f * Mathf::PI * static_cast<float>(r) / static_cast<float>(capRings));
        centre.push_back(half);
    }
    for (int r = 0; r <= capRings; ++r) {
        polar.push_back(0.5f * Mathf::PI * (1.f + static_cast<float>(r) / static_cast<float>(capRings)));
        centre.push_back(-half);
    }
    BuildLathe(data, polar, centre, radius, t.sides);
}

// A flat disc at height y facing up (+1) or down (-1).
void BuildDisc(MeshData& data, float y, float radius, int sides, float facing) {
    const uint32_t centre = AddVertex(data, {0, y, 0}, {0, facing, 0});
    const uint32_t first = static_cast<uint32_t>(data.vertices.size());
    for (int s = 0; s < sides; ++s) {
        const float a = 2.f * Mathf::PI * static_cast<float>(s) / static_cast<float>(sides);
        AddVertex(data, {radius * std::sin(a), y, radius * std::cos(a)}, {0, facing, 0});
    }
    for (int s = 0; s < sides; ++s) {
        const uint32_t a = first + static_cast<uint32_t>(s), b = first + static_cast<uint32_t>((s + 1) % sides);
        // wound so that the triangle faces the same way as the disc
        if (facing > 0) AddTriangle(data, centre, a, b);
        else AddTriangle(data, centre, b, a);
    }
}

// The side of a cylinder (topRadius == bottomRadius) or cone (topRadius == 0). Faceted shapes
// get one normal per side so a hexagon reads as six flat walls.
void BuildSide(MeshData& data, float height, float bottomRadius, float topRadius, int sides, bool smooth) {
    const float half = height * 0.5f;
    const float slope = (bottomRadius - topRadius) / height; // normal's rise per unit outward
    auto direction = [&](float a) { return Vector3(std::sin(a), 0, std::cos(a)); };
    for (int s = 0; s < sides; ++s) {
        const float a0 = 2.f * Mathf::PI * static_cast<float>(s) / static_cast<float>(sides);
        const float a1 = 2.f * Mathf::PI * static_cast<float>(s + 1) / static_cast<float>(sides);
        const Vector3 d0 = direction(a0), d1 = direction(a1), dm = direction(0.5f * (a0 + a1));
        const Vector3 n0 = smooth ? d0 + Vector3(0, slope, 0) : dm + Vector3(0, slope, 0);
        const Vector3 n1 = smooth ? d1 + Vector3(0, slope, 0) : n0;
        const Vector3 nm = dm + Vector3(0, slope, 0);
        const uint32_t b0 = AddVertex(data, d0 * bottomRadius - Vector3(0, half, 0), n0);
        const uint32_t b1 = AddVertex(data, d1 * bottomRadius - Vector3(0, half, 0), n1);
        if (topRadius <= 0.f) {
            // one apex vertex per side, with the side's middle normal, keeps the tip shading smooth
            const uint32_t apex = AddVertex(data, {0, half, 0}, nm);
            AddTriangle(data, b0, b1, apex);
        } else {
            const uint32_t t0 = AddVertex(data, d0 * topRadius + Vector3(0, half, 0), n0);
            const uint32_t t1 = AddVertex(data, d1 * topRadius + Vector3(0, half, 0), n1);
            AddQuad(data, b0, b1, t1, t0);
        }
    }
}

void BuildPlane(MeshData& data, float halfSize) {
    const Vector3 up{0, 1, 0};
    const uint32_t a = AddVertex(data, {-halfSize, 0, -halfSize}, up);
    const uint32_t b = AddVertex(data, {-halfSize, 0, halfSize}, up);
    const uint32_t c = AddVertex(data, {halfSize, 0, halfSize}, up);
    const uint32_t d = AddVertex(data, {halfSize, 0, -halfSize}, up);
    AddQuad(data, a, b, c, d);
}

} // namespace

PrimitiveMesh PrimitiveMesh::Normalized() const {
    switch (shape) {
    case PrimitiveShape::Box: return Box();
    case PrimitiveShape::Sphere: return Sphere();
    case PrimitiveShape::Plane: return Plane();
    case PrimitiveShape::Capsule: {
        const float r = std::max(radius, MIN_SIZE);
        return {shape, std::max(height, 2.f * r), r, 0};
    }
    case PrimitiveShape::Cylinder:
    case PrimitiveShape::Cone:
        return {shape, std::max(height, MIN_SIZE), std::max(radius, MIN_SIZE), sides >= 3 ? sides : 0};
    }
    return Box();
}

float PrimitiveMesh::BoundingRadius() const {
    const PrimitiveMesh m = Normalized();
    switch (m.shape) {
    case PrimitiveShape::Box: return std::sqrt(3.f) * 0.5f;
    case PrimitiveShape::Sphere: return 0.5f;
    case PrimitiveShape::Plane: return m.radius * std::sqrt(2.f);
    case PrimitiveShape::Capsule: return m.height * 0.5f;
    case PrimitiveShape::Cylinder:
    case PrimitiveShape::Cone: return std::sqrt(0.25f * m.height * m.height + m.radius * m.radius);
    }
    return 1.f;
}

namespace {
constexpr float KEY_STEP = 1e4f; // key units per world unit
} // namespace

MeshKey PrimitiveMesh::Key(MeshDetail detail) const {
    const PrimitiveMesh m = Normalized();
    // flat-sided shapes are built the same at every detail, so they share one key and batch together
    const bool flat = m.shape == PrimitiveShape::Box || m.shape == PrimitiveShape::Plane || m.sides >= 3;
    if (flat) detail = MeshDetail::High;
    return {static_cast<int>(m.shape), static_cast<int>(std::lround(m.height * KEY_STEP)),
            static_cast<int>(std::lround(m.radius * KEY_STEP)), m.sides, static_cast<int>(detail)};
}

PrimitiveMesh PrimitiveMesh::FromKey(const MeshKey& key) {
    return {static_cast<PrimitiveShape>(key.shape), static_cast<float>(key.height) / KEY_STEP,
            static_cast<float>(key.radius) / KEY_STEP, key.sides};
}

MeshDetail PrimitiveMesh::DetailForPixelRadius(float pixels) {
    if (pixels >= HIGH_DETAIL_PIXELS) return MeshDetail::High;
    if (pixels >= MEDIUM_DETAIL_PIXELS) return MeshDetail::Medium;
    return MeshDetail::Low;
}

MeshData PrimitiveMesh::Build(MeshDetail detail) const {
    const PrimitiveMesh m = Normalized();
    const Tessellation t = TessellationFor(detail);
    MeshData data;
    switch (m.shape) {
    case PrimitiveShape::Box: BuildBox(data); break;
    case PrimitiveShape::Sphere: BuildSphere(data, t); break;
    case PrimitiveShape::Capsule: BuildCapsule(data, m.height, m.radius, t); break;
    case PrimitiveShape::Plane: BuildPlane(data, m.radius); break;
    case PrimitiveShape::Cylinder:
        BuildSide(data, m.height, m.radius, m.radius, SidesOf(m, t), m.sides == 0);
        BuildDisc(data, m.height * 0.5f, m.radius, SidesOf(m, t), 1.f);
        BuildDisc(data, -m.height * 0.5f, m.radius, SidesOf(m, t), -1.f);
        break;
    case PrimitiveShape::Cone:
        BuildSide(data, m.height, m.radius, 0.f, SidesOf(m, t), m.sides == 0);
        BuildDisc(data, -m.height * 0.5f, m.radius, SidesOf(m, t), -1.f);
        break;
    }
    return data;
}

} // namespace platform
