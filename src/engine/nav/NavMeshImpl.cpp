/*
 * Bakes level triangles into a Detour navigation mesh and answers lookups on it. NavGeometry
 * collects boxes and quads as flat vertex, index and area arrays; Bake runs these through Recast's
 * voxel, region and polygon stages, then creates the mesh, the query and the crowd. As its last
 * step it labels connected polygons, so that Island can tell by comparing two numbers whether two
 * places are joined. Nearest and Island give useful answers only after a successful Bake.
 */
#include "engine/nav/NavMeshImpl.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <memory>

#include <fmt/format.h>

namespace engine {

namespace {

// The one polygon flag in use: Bake sets it on walkable polygons, and the query and crowd filters
// accept polygons by it.
constexpr unsigned short kWalkFlag = 1;
// Node pool of the query; a path search that uses it up ends with a partial result.
constexpr int kQueryNodes = 4096;

// Recast objects must go back through Recast's own free functions, so each type gets a deleter.
// The unique_ptrs then release them on every early return in Bake.
struct HeightfieldFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// The winding a, b, c decides which way the normal points. A triangle with almost no area gives
// the zero vector instead of a division by zero.
Vec3 TriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  return len > 1e-12f ? n / len : Vec3(0, 0, 0);
}

}  // namespace

// --- geometry ---

void NavGeometry::AddBox(const Vec3 (&corners)[8], bool walkable) {
  // The table expects each bit of a corner's index to choose the side along one box axis, so
  // corners 0 and 7 are opposite. Face {0, 2, 6, 4} holds the corners with bit 0 clear, and each
  // step changes one bit, which walks round the outline instead of crossing it.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  Vec3 centre(0, 0, 0);
  for (const Vec3& c : corners) centre += c * 0.125f;
  for (const auto& f : kFaces) {
    Vec3 faceCentre(0, 0, 0);
    for (int i : f) faceCentre += corners[i] * 0.25f;
    // The vector from the box centre to the face centre points outwards however the box is rotated
    // or mirrored.
    const Vec3 outward = faceCentre - centre;
    // Wind every face so that its normal points out of the box (the slope test reads the normal).
    if (glm::dot(TriangleNormal(corners[f[0]], corners[f[1]], corners[f[2]]), outward) >= 0) {
      AddQuad(corners[f[0]], corners[f[1]], corners[f[2]], corners[f[3]], walkable);
    } else {
      // The reverse order flips the normal and keeps the same outline.
      AddQuad(corners[f[3]], corners[f[2]], corners[f[1]], corners[f[0]], walkable);
    }
  }
}

// The corners must go round the outline, because the quad is split along the diagonal from a to c.
// With 8 vertices already stored, base is 8 and the triangles are 8, 9, 10 and 8, 10, 11.
void NavGeometry::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, bool walkable) {
  const int base = static_cast<int>(vertices.size() / 3);
  for (const Vec3* v : {&a, &b, &c, &d}) {
    vertices.insert(vertices.end(), {v->x, v->y, v->z});
  }
  triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  const unsigned char area = walkable ? RC_WALKABLE_AREA : RC_NULL_AREA;
  // One area per triangle, not per vertex: areas must stay a third as long as triangles.
  areas.insert(areas.end(), {area, area});
}

// Looks at the areas as they were added. The slope test in Bake can still block them all, so true
// does not promise a usable mesh.
bool NavGeometry::HasWalkable() const {
  for (unsigned char a : areas) {
    if (a != RC_NULL_AREA) return true;
  }
  return false;
}

// --- mesh ---

NavMeshImpl::~NavMeshImpl() {
  // The crowd and the query hold pointers to the mesh, so they are freed before it.
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

// Returns false with the reason in error. The mesh, query and crowd members are first assigned in
// phase 4, so a failure before that leaves them untouched.
bool NavMeshImpl::Bake(const NavGeometry& g, const NavMeshSettings& s, std::string& error) {
  // The negated comparisons reject NaN as well as zero and negative values.
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 ||
      s.agentClimb < 0 || s.maxAgents <= 0 || !(s.maxAgentRadius > 0)) {
    error = "navigation settings: cellSize, cellHeight, agentHeight, maxAgents and maxAgentRadius must be "
            "positive, agentRadius and agentClimb not negative";
    return false;
  }
  const int nv = static_cast<int>(g.vertices.size() / 3);
  const int nt = static_cast<int>(g.triangles.size() / 3);

  // Walkable triangles steeper than the slope limit block instead.
  std::vector<unsigned char> areas = g.areas;
  // For a unit normal, y is the cosine of the slope. With a limit of 45 degrees minUp is about
  // 0.71, so a 50 degree slope, with y about 0.64, is blocked.
  const float minUp = std::cos(glm::radians(s.maxSlope));
  for (int t = 0; t < nt; ++t) {
    if (areas[t] == RC_NULL_AREA) continue;
    const int* tri = &g.triangles[static_cast<size_t>(t) * 3];
    const Vec3 n = TriangleNormal(ToVec3(&g.vertices[tri[0] * 3]), ToVec3(&g.vertices[tri[1] * 3]),
                                  ToVec3(&g.vertices[tri[2] * 3]));
    if (n.y <= minUp) areas[t] = RC_NULL_AREA;
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Recast counts in whole cells, and each rounding takes the stricter side: height and radius go
  // up, climb goes down. With cells 0.25 high, a height of 1.8 becomes 8 cells and a climb of 0.4
  // becomes 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The region sizes are edge lengths in cells and Recast wants areas, so a size of 8 becomes 64
  // cells.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // Zero turns the extra height sampling off; otherwise the distance is converted from cells to
  // world units.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
  rcCalcBounds(g.vertices.data(), nv, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;  // room for the clearance test above the highest floor
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // False switches off Recast's logging and timers, so a failure is reported only through error.
  rcContext ctx(false);
  // Phase 1: voxelise the triangles and drop what agents cannot stand on.
  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = fmt::format("navigation: cannot allocate a {} x {} cell heightfield", cfg.width, cfg.height);
    return false;
  }
  if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nv, g.triangles.data(), areas.data(), nt, *solid,
                            cfg.walkableClimb)) {
    error = "navigation: rasterising the level failed";
    return false;
  }
  // This filter can make blocked spans walkable when they are low enough to step on, while the
  // next two only take spans away. It therefore runs first, so that its additions are tested for
  // ledges and headroom too.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  // Phase 2: keep the agent radius off walls, split the floor into regions.
  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  // The order matters: erosion changes which cells are walkable, the distance field measures what
  // is left, and the regions grow from that field. The chain stops at the first failure.
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "navigation: building the walkable regions failed";
    return false;
  }
  // The compact heightfield has all that later steps need, so the large voxel grid is released
  // early.
  solid.reset();

  // Phase 3: region outlines, polygons and height detail.
  std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
  std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
  std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
  // The detail mesh takes its heights from chf, which is why chf outlives the region step.
  if (!contours || !pmesh || !dmesh ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
      !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh) ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = "navigation: building the mesh polygons failed";
    return false;
  }
  // Recast can succeed with no polygons, for example when erosion removes a floor narrower than
  // twice the agent radius.
  if (pmesh->npolys == 0) {
    error = fmt::format(
        "navigation: no walkable area is left once the floor is kept {} m from walls and obstacles and "
        "{} m of clearance is required",
        s.agentRadius, s.agentHeight);
    return false;
  }
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  // Phase 4: the Detour mesh, its query and the crowd.
  dtNavMeshCreateParams params{};
  // These pointers borrow from pmesh and dmesh, which must live until dtCreateNavMeshData has
  // copied them.
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // The tree lets box lookups such as the one in Nearest skip most polygons.
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = fmt::format("navigation: the mesh is too large for one tile ({} vertices, at most 65535); use a "
                        "larger cellSize or a smaller floor",
                        pmesh->nverts);
    return false;
  }
  mesh = dtAllocNavMesh();
  // With DT_TILE_FREE_DATA, a successful init hands the buffer to the mesh, which frees it along
  // with the tile.
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    // Without a mesh nothing could take the buffer over, so it is freed here.
    if (!mesh) dtFree(data);
    error = "navigation: Detour refused the mesh data";
    return false;
  }
  query = dtAllocNavMeshQuery();
  crowd = dtAllocCrowd();
  if (!query || dtStatusFailed(query->init(mesh, kQueryNodes)) || !crowd ||
      !crowd->init(s.maxAgents, s.maxAgentRadius, mesh)) {
    error = "navigation: cannot allocate the mesh query or the crowd";
    return false;
  }
  // Avoidance sampling kept modest: crowds of hundreds of walkers run every fixed step.
  dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
  // The settings were copied from slot 0, so those not changed here keep Detour's defaults.
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 1;
  crowd->setObstacleAvoidanceParams(0, &avoidance);
  // Nearest uses this filter and the crowd has its own. Both must accept the same polygons, or
  // Nearest could return a target the crowd will not walk on.
  filter.setIncludeFlags(kWalkFlag);
  filter.setExcludeFlags(0);
  crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
  polygons = pmesh->npolys;
  // Reads the links between polygons, which exist only once the mesh is initialised.
  ComputeIslands();
  return true;
}

// Flood fill over the polygon links: each polygon without a label starts a new island and passes
// its number to all it can reach. Of five polygons linked 0-1-2 and 3-4, the first three get 0 and
// the others 1.
void NavMeshImpl::ComputeIslands() {
  const dtNavMesh& m = *mesh;
  islands_.assign(static_cast<size_t>(m.getMaxTiles()), {});
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* tile = m.getTile(i);
    if (tile && tile->header) islands_[static_cast<size_t>(i)].assign(static_cast<size_t>(tile->header->polyCount), -1);
  }
  int next = 0;
  std::vector<dtPolyRef> open;
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* tile = m.getTile(i);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      if (islands_[static_cast<size_t>(i)][static_cast<size_t>(p)] >= 0) continue;
      const int island = next++;
      islands_[static_cast<size_t>(i)][static_cast<size_t>(p)] = island;
      // A reference packs tile and polygon index together; the tile's base supplies everything but
      // the index.
      open.push_back(m.getPolyRefBase(tile) | static_cast<dtPolyRef>(p));
      while (!open.empty()) {
        const dtPolyRef ref = open.back();
        open.pop_back();
        const dtMeshTile* t = nullptr;
        const dtPoly* poly = nullptr;
        m.getTileAndPolyByRefUnsafe(ref, &t, &poly);
        for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = t->links[k].next) {
          const dtPolyRef other = t->links[k].ref;
          unsigned int salt = 0, it = 0, ip = 0;
          m.decodePolyId(other, salt, it, ip);
          int& slot = islands_[it][ip];
          if (slot < 0) {
            // Labelled when pushed, not when popped, so a polygon enters the stack once and loops
            // in the mesh end.
            slot = island;
            open.push_back(other);
          }
        }
      }
    }
  }
}

// Gives -1 for a null or out-of-range reference. Two such results compare equal, so a caller must
// rule out a null reference before comparing islands.
int NavMeshImpl::Island(dtPolyRef ref) const {
  if (!ref || !mesh) return -1;
  unsigned int salt = 0, it = 0, ip = 0;
  mesh->decodePolyId(ref, salt, it, ip);
  if (it >= islands_.size() || ip >= islands_[it].size()) return -1;
  return islands_[it][ip];
}

// halfExtents reaches that far to either side of the point, so the search box is twice as large.
// Detour reports success even when the box holds no accepted polygon, so callers must test the
// returned reference, not nearest.
dtPolyRef NavMeshImpl::Nearest(const Vec3& point, const Vec3& halfExtents, Vec3& nearest) const {
  if (!query) return 0;
  dtPolyRef ref = 0;
  float out[3] = {point.x, point.y, point.z};
  if (dtStatusFailed(query->findNearestPoly(&point.x, &halfExtents.x, &filter, &ref, out))) return 0;
  nearest = ToVec3(out);
  return ref;
}

}  // namespace engine
