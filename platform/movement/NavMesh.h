#pragma once
// NavMesh: a navigation mesh built from level geometry with Recast (one tile, the whole level)
// and queried with Detour: paths as corner lists, nearest points on the mesh, straight-line
// walkability and random points. Recast and Detour stay behind this header.

#include "platform/engine/Math.h"

#include <memory>
#include <vector>

namespace platform {

class NavMeshGeometry;

/// How the mesh is voxelised and which agent it is made for (metres and degrees).
struct NavMeshBuildSettings {
    float cellSize = 0.1f;            ///< horizontal voxel size: a tenth of a metre keeps doorways
    float cellHeight = 0.05f;         ///< vertical voxel size
    float agentRadius = 0.4f;         ///< walls and edges are kept this far from the mesh
    float agentHeight = 1.8f;         ///< least free height above a walkable surface
    float agentMaxClimb = 0.3f;       ///< highest ledge an agent steps up
    float agentMaxSlope = 45.f;       ///< steepest walkable slope
    float regionMinSize = 4.f;        ///< smaller islands (in cells, squared) are dropped
    float regionMergeSize = 20.f;     ///< smaller regions merge with neighbours
    float edgeMaxLength = 12.f;       ///< longest outline edge
    float edgeMaxError = 1.3f;        ///< outline simplification in cells
    float detailSampleDistance = 6.f; ///< height detail sampling in cells
    float detailSampleMaxError = 1.f; ///< height detail error in cells
};

/// Result of a path query.
enum class NavMeshPathStatus {
    Complete, ///< the path ends at the destination
    Partial,  ///< the destination is unreachable: the path ends at the nearest reachable point
    Invalid,  ///< no path: the mesh is not built or a point is off the mesh
};

/// A path as straight-line corners from start to end.
struct NavMeshPath {
    /// Whether and how far the path reaches.
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    /// Corners from the start to the end, on the mesh.
    std::vector<Vector3> corners;
    /// Sum of the corner-to-corner distances.
    float Length() const;
};

/// Where a mesh query landed.
struct NavMeshHit {
    Vector3 position{0}; ///< point on the mesh
    Vector3 normal{0};   ///< wall normal for a blocked raycast (zero otherwise)
    float distance = 0;  ///< metres from the query point
    bool hit = false;    ///< a point was found, or a raycast was blocked
};

class NavMesh {
public:
    /// An empty mesh; Build fills it.
    NavMesh();
    /// Frees the Detour mesh and query.
    ~NavMesh();
    /// Meshes are shared by pointer, never copied.
    NavMesh(const NavMesh&) = delete;
    /// Meshes are shared by pointer, never copied.
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds the mesh from geometry, replacing any earlier one; false (logged) when the
    /// geometry is empty or produces no walkable surface.
    bool Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings = {});
    /// True once a build succeeded.
    bool IsBuilt() const;
    /// The settings of the last build.
    const NavMeshBuildSettings& Settings() const { return settings_; }
    /// Number of polygons in the mesh (0 before a build).
    int PolygonCount() const;

    /// A path from a to b (each first snapped to the mesh within the agent's height).
    NavMeshPath FindPath(const Vector3& from, const Vector3& to) const;
    /// Same, as the corners only; false when there is no complete or partial path.
    bool FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) const;
    /// The nearest point on the mesh within maxDistance of p; hit false when there is none.
    NavMeshHit SamplePosition(const Vector3& p, float maxDistance) const;
    /// Walks the mesh surface from a toward b; hit true (with the wall's point and normal) when
    /// an edge of the mesh is met first, false when b is reached in a straight line.
    NavMeshHit Raycast(const Vector3& from, const Vector3& to) const;
    /// A point on the mesh near a circle around the centre, drawn with the engine's Random
    /// stream so that a seeded run repeats; hit false when the centre is off the mesh.
    NavMeshHit RandomPoint(const Vector3& center, float radius) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    NavMeshBuildSettings settings_;
};

} // namespace platform
