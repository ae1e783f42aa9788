/*
 * Turns level triangles into a single-tile Detour mesh and answers path, nearest-point, ray and
 * random-point queries on it. Build runs triangles through a height field, regions, contours and
 * polygons, then hands the result to Detour; the intermediate data is freed when Build returns.
 * Queries first snap their start to a polygon through one shared helper, and give back a default
 * result while no mesh is built. They all share one query object whose search nodes are scratch
 * memory, so calls on one mesh must not overlap between threads.
 */
#include "platform/movement/NavMesh.h"

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/movement/NavMeshGeometry.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace platform {

namespace {

/// Longest polygon corridor a path query keeps: far more than an arena needs.
constexpr int MAX_POLYS = 512;
/// Flag every walkable polygon carries, so the default query filter lets it through.
constexpr unsigned short WALKABLE_FLAG = 1;

/// Detour wants a generator of [0, 1); the engine's stream gives [0, 1].
float DrawUnit() {
    // 0.99999994 is the largest float below 1, so a draw of exactly 1 is pulled back into the
    // half-open range and smaller draws pass unchanged.
    return std::min(Random::Value(), 0.99999994f);
}

// Owns every intermediate Recast object of one build, so each early return in Build releases
// whatever was allocated up to then.
struct RecastBuild {
    // False turns off Recast's own logging and timers, which is why Build reports each failure
    // itself.
    rcContext context{false};
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    // The rcFree functions accept null, so stages that were never reached need no check.
    ~RecastBuild() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

} // namespace

// Keeps the Detour types out of the class's own interface. The query points into the mesh, so the
// two are made and dropped together.
struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polygonCount = 0;
    // Half sizes of the box searched around path ends, ray starts and random centres. Build
    // derives them from the agent: a radius of 0.4 gives 0.8 across, while 0.2 would give 0.4 and
    // is raised to 0.5.
    float extents[3] = {1, 1, 1};

    ~Impl() { Reset(); }
    // Returns to the unbuilt state and may be called repeatedly, as the pointers are nulled after
    // freeing. The query goes first because it refers to the mesh.
    void Reset() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        polygonCount = 0;
    }
    /// The polygon nearest p within the half extents, or 0.
    dtPolyRef Nearest(const Vector3& p, const float* half, Vector3* snapped) const {
        if (!query) return 0;
        dtPolyRef ref = 0;
        float nearest[3];
        // Detour reads three consecutive floats from &p.x, so this relies on Vector3 holding x, y
        // and z side by side. Finding nothing leaves ref at 0, and then snapped is not written.
        query->findNearestPoly(&p.x, half, &filter, &ref, nearest);
        if (ref && snapped) *snapped = Vector3(nearest[0], nearest[1], nearest[2]);
        return ref;
    }
};

// Sums the straight pieces between neighbouring corners: (0,0,0), (3,0,0), (3,0,4) gives 3 + 4 =
// 7. Starting at 1 makes an empty or one-corner path come out as 0.
float NavMeshPath::Length() const {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        total += Vec::Distance(corners[i - 1], corners[i]);
    return total;
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
NavMesh::~NavMesh() = default;

bool NavMesh::IsBuilt() const {
    // The query is the last object Build creates, and a failure there resets everything, so a
    // non-null query implies a usable mesh.
    return impl_->query != nullptr;
}

int NavMesh::PolygonCount() const {
    return impl_->polygonCount;
}

// Drops the old mesh before checking anything, so a failed build leaves no mesh rather than the
// previous one. The settings are stored even when the build fails.
bool NavMesh::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    impl_->Reset();
    settings_ = settings;
    if (geometry.IsEmpty()) {
        Log::Error("MOVEMENT: navigation mesh build got no triangles");
        return false;
    }
    if (settings.cellSize <= 0 || settings.cellHeight <= 0) {
        Log::Error("MOVEMENT: navigation mesh cell sizes must be above 0");
        return false;
    }
    // the usual single-tile Recast pipeline (as in Recast's own solo-mesh sample)
    rcConfig config{};
    config.cs = settings.cellSize;
    config.ch = settings.cellHeight;
    config.walkableSlopeAngle = settings.agentMaxSlope;
    // Recast counts in whole cells, so height and radius round up and climb rounds down, each
    // towards the stricter side. With 0.2 high cells, a height of 1.9 becomes 10 cells and a climb
    // of 0.5 becomes 2.
    config.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / config.ch));
    config.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / config.ch));
    config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / config.cs));
    config.maxEdgeLen = static_cast<int>(settings.edgeMaxLength / config.cs);
    config.maxSimplificationError = settings.edgeMaxError;
    // Region sizes are given as the side of a square and Recast wants an area in cells, so 8
    // becomes 64.
    config.minRegionArea = static_cast<int>(settings.regionMinSize * settings.regionMinSize);
    config.mergeRegionArea = static_cast<int>(settings.regionMergeSize * settings.regionMergeSize);
    config.maxVertsPerPoly = 6;
    config.detailSampleDist =
        settings.detailSampleDistance < 0.9f ? 0 : config.cs * settings.detailSampleDistance;
    config.detailSampleMaxError = config.ch * settings.detailSampleMaxError;
    Vector3 lo = geometry.BoundsMin(), hi = geometry.BoundsMax();
    rcVcopy(config.bmin, &lo.x);
    rcVcopy(config.bmax, &hi.x);
    config.bmax[1] += settings.agentHeight; // room above the highest floor
    // Only x and z set the grid size: a level 20 wide with cells of 0.25 gives 80 columns.
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);

    RecastBuild build;
    const float* verts = geometry.Vertices().data();
    int vertCount = static_cast<int>(geometry.Vertices().size() / 3);
    const int* tris = geometry.Triangles().data();
    int triCount = geometry.TriangleCount();
    // Marking only touches triangles within the slope limit, so steeper ones keep the null area.
    // They are still rasterised, and so act as solid obstacles.
    std::vector<unsigned char> areas(triCount, RC_NULL_AREA);
    build.solid = rcAllocHeightfield();
    if (!build.solid || !rcCreateHeightfield(&build.context, *build.solid, config.width, config.height,
                                             config.bmin, config.bmax, config.cs, config.ch)) {
        Log::Error("MOVEMENT: navigation mesh height field could not be made (" +
                   std::to_string(config.width) + " x " + std::to_string(config.height) + " cells)");
        return false;
    }
    rcMarkWalkableTriangles(&build.context, config.walkableSlopeAngle, verts, vertCount, tris, triCount,
                            areas.data());
    if (!rcRasterizeTriangles(&build.context, verts, vertCount, tris, areas.data(), triCount, *build.solid,
                              config.walkableClimb)) {
        Log::Error("MOVEMENT: navigation mesh triangles could not be rasterised");
        return false;
    }
    // drop what an agent cannot stand on: low overhangs, ledges, spans without head room
    rcFilterLowHangingWalkableObstacles(&build.context, config.walkableClimb, *build.solid);
    rcFilterLedgeSpans(&build.context, config.walkableHeight, config.walkableClimb, *build.solid);
    rcFilterWalkableLowHeightSpans(&build.context, config.walkableHeight, *build.solid);

    build.compact = rcAllocCompactHeightfield();
    build.contours = rcAllocContourSet();
    build.polys = rcAllocPolyMesh();
    build.detail = rcAllocPolyMeshDetail();
    // Each stage reads what the one before it wrote, and && stops at the first failure, so the
    // order is fixed. Eroding by the agent's radius comes before regions are formed, which lets
    // the agent be treated as a point on the finished mesh.
    bool ok =
        build.compact && build.contours && build.polys && build.detail &&
        rcBuildCompactHeightfield(&build.context, config.walkableHeight, config.walkableClimb, *build.solid,
                                  *build.compact) &&
        rcErodeWalkableArea(&build.context, config.walkableRadius, *build.compact) &&
        rcBuildDistanceField(&build.context, *build.compact) &&
        rcBuildRegions(&build.context, *build.compact, 0, config.minRegionArea, config.mergeRegionArea) &&
        rcBuildContours(&build.context, *build.compact, config.maxSimplificationError, config.maxEdgeLen,
                        *build.contours) &&
        rcBuildPolyMesh(&build.context, *build.contours, config.maxVertsPerPoly, *build.polys) &&
        rcBuildPolyMeshDetail(&build.context, *build.polys, *build.compact, config.detailSampleDist,
                              config.detailSampleMaxError, *build.detail);
    if (!ok) {
        Log::Error("MOVEMENT: navigation mesh build failed in Recast");
        return false;
    }
    // Every stage can succeed and still yield nothing, for example when erosion eats all the
    // floor, so this gets its own message.
    if (build.polys->npolys == 0) {
        Log::Error("MOVEMENT: navigation mesh has no walkable surface for an agent of radius " +
                   std::to_string(settings.agentRadius) + " and height " +
                   std::to_string(settings.agentHeight));
        return false;
    }
    // Recast leaves the polygon flags at zero, and the query filter rejects polygons with no
    // matching flag, so without this step every query would find nothing.
    for (int i = 0; i < build.polys->npolys; ++i)
        if (build.polys->areas[i] == RC_WALKABLE_AREA) build.polys->flags[i] = WALKABLE_FLAG;

    dtNavMeshCreateParams params{};
    params.verts = build.polys->verts;
    params.vertCount = build.polys->nverts;
    params.polys = build.polys->polys;
    params.polyAreas = build.polys->areas;
    params.polyFlags = build.polys->flags;
    params.polyCount = build.polys->npolys;
    params.nvp = build.polys->nvp;
    params.detailMeshes = build.detail->meshes;
    params.detailVerts = build.detail->verts;
    params.detailVertsCount = build.detail->nverts;
    params.detailTris = build.detail->tris;
    params.detailTriCount = build.detail->ntris;
    // These are in world units, unlike the cell counts in config. The polygon vertices stay in
    // cells, and Detour scales them by cs and ch from bmin.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, build.polys->bmin);
    rcVcopy(params.bmax, build.polys->bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        Log::Error("MOVEMENT: navigation mesh data could not be made");
        return false;
    }
    impl_->mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA makes the mesh the owner of the data buffer once the tile is added, so it
    // must not be freed here after success.
    if (!impl_->mesh || dtStatusFailed(impl_->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        if (!impl_->mesh) dtFree(data);
        impl_->Reset();
        Log::Error("MOVEMENT: navigation mesh could not be loaded into Detour");
        return false;
    }
    impl_->query = dtAllocNavMeshQuery();
    // 2048 caps the search nodes; a search that runs out of them returns the best corridor found
    // so far instead of a full one.
    if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh, 2048))) {
        impl_->Reset();
        Log::Error("MOVEMENT: navigation mesh query could not be made");
        return false;
    }
    impl_->polygonCount = build.polys->npolys;
    // path ends are snapped to the mesh within a radius across and the agent's height up and down
    impl_->extents[0] = impl_->extents[2] = std::max(settings.agentRadius * 2, 0.5f);
    impl_->extents[1] = settings.agentHeight;
    return true;
}

// Works in two steps: findPath picks a corridor of polygons, then findStraightPath pulls it tight
// into corners. The path starts and ends at the snapped points, not at the raw arguments.
NavMeshPath NavMesh::FindPath(const Vector3& from, const Vector3& to) const {
    NavMeshPath path;
    if (!IsBuilt()) return path;
    Vector3 start, end;
    dtPolyRef startRef = impl_->Nearest(from, impl_->extents, &start);
    dtPolyRef endRef = impl_->Nearest(to, impl_->extents, &end);
    if (!startRef || !endRef) return path;
    dtPolyRef polys[MAX_POLYS];
    int polyCount = 0;
    dtStatus status = impl_->query->findPath(startRef, endRef, &start.x, &end.x, &impl_->filter, polys,
                                             &polyCount, MAX_POLYS);
    if (dtStatusFailed(status) || polyCount == 0) return path;
    // a partial corridor ends at the reachable point nearest the destination
    Vector3 last = end;
    // The corridor stops short of the end polygon when that cannot be reached, or when the route
    // needs more than MAX_POLYS polygons.
    bool partial = polys[polyCount - 1] != endRef;
    if (partial) impl_->query->closestPointOnPoly(polys[polyCount - 1], &end.x, &last.x, nullptr);
    float straight[MAX_POLYS * 3];
    int cornerCount = 0;
    status = impl_->query->findStraightPath(&start.x, &last.x, polys, polyCount, straight, nullptr, nullptr,
                                            &cornerCount, MAX_POLYS);
    if (dtStatusFailed(status) || cornerCount == 0) return path;
    for (int i = 0; i < cornerCount; ++i)
        path.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return path;
}

// A partial path also returns true, so callers that must arrive need the other overload's status.
// The corners are replaced whatever the outcome.
bool NavMesh::FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) const {
    NavMeshPath path = FindPath(from, to);
    corners = std::move(path.corners);
    return path.status != NavMeshPathStatus::Invalid;
}

NavMeshHit NavMesh::SamplePosition(const Vector3& p, float maxDistance) const {
    NavMeshHit out;
    if (!IsBuilt() || maxDistance <= 0) return out;
    float half[3] = {maxDistance, maxDistance, maxDistance};
    Vector3 snapped;
    if (!impl_->Nearest(p, half, &snapped)) return out;
    float distance = Vec::Distance(p, snapped);
    // The search volume is a box, whose corners lie beyond maxDistance. With a limit of 4, a point
    // offset by (3,3,3) is inside the box but about 5.2 away, and is refused.
    if (distance > maxDistance) return out;
    out.hit = true;
    out.position = snapped;
    out.distance = distance;
    return out;
}

// Walks the mesh surface from the snapped start towards the target and reports the first boundary
// edge in the way. Detour tests this in the xz plane, so height differences do not block the ray.
NavMeshHit NavMesh::Raycast(const Vector3& from, const Vector3& to) const {
    NavMeshHit out;
    if (!IsBuilt()) return out;
    Vector3 start;
    dtPolyRef startRef = impl_->Nearest(from, impl_->extents, &start);
    if (!startRef) {
        // a ray that starts off the mesh is blocked where it starts
        out.hit = true;
        out.position = from;
        return out;
    }
    float t = 0;
    float normal[3] = {0, 0, 0};
    dtPolyRef visited[MAX_POLYS];
    int visitedCount = 0;
    impl_->query->raycast(startRef, &start.x, &to.x, &impl_->filter, &t, normal, visited, &visitedCount,
                          MAX_POLYS);
    // Detour reports FLT_MAX when the ray reaches its end without meeting a wall. The position is
    // then the target as given, not snapped to the mesh.
    if (t == FLT_MAX || t >= 1.f) {
        out.position = to;
        out.distance = Vec::Distance(start, to);
        return out;
    }
    out.hit = true;
    // t is a fraction of the way from the snapped start: from (0,0,0) to (10,0,0), 0.25 gives
    // (2.5,0,0). The height is interpolated along the ray, not read from the mesh.
    out.position = start + (to - start) * t;
    out.normal = Vector3(normal[0], normal[1], normal[2]);
    out.distance = Vec::Distance(start, out.position);
    return out;
}

NavMeshHit NavMesh::RandomPoint(const Vector3& center, float radius) const {
    NavMeshHit out;
    if (!IsBuilt()) return out;
    Vector3 start;
    dtPolyRef startRef = impl_->Nearest(center, impl_->extents, &start);
    if (!startRef) return out;
    dtPolyRef randomRef = 0;
    float point[3];
    // The circle limits which polygons are visited, not the point itself, so a large polygon
    // touching it can yield a point beyond radius. A negative radius counts as 0.
    dtStatus status = impl_->query->findRandomPointAroundCircle(startRef, &start.x, std::max(radius, 0.f),
                                                                &impl_->filter, DrawUnit, &randomRef, point);
    if (dtStatusFailed(status) || !randomRef) return out;
    out.hit = true;
    out.position = Vector3(point[0], point[1], point[2]);
    // Measured from the centre as given, not from its snapped position.
    out.distance = Vec::Distance(center, out.position);
    return out;
}

} // namespace platform
