/*
 * Turns level geometry, given as oriented boxes and flat quads, into a Detour navigation mesh with
 * a query and a crowd on top. AddBox and AddQuad only collect shapes; Bake voxelises them into one
 * Recast heightfield, filters and erodes it, outlines regions and hands the polygons to Detour as
 * a single tile. Quads go through Recast's triangle rasteriser, while boxes are filled column by
 * column as solid volumes. Bake ends by numbering the connected parts of the mesh, which Island
 * looks up, so Nearest and Island give real answers only after a successful Bake.
 */
#include "engine/nav/detail/NavMeshImpl.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace engine {

namespace {

// The one polygon flag in use: Bake sets it on walkable polygons and the filter includes only
// polygons that carry it.
constexpr unsigned short kWalkFlag = 1;
// Size of the query's search node pool; a path search that runs out of nodes ends with a partial
// result.
constexpr int kQueryNodes = 4096;

// This deleter and the four below let Bake return early on an error without leaking the Recast
// object it has built so far.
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

// A triangle with almost no area gives the zero vector instead of a division by zero. AddQuad
// reads that as facing up, and Bake's slope test reads it as not flat.
Vec3 TriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  return len > 1e-12f ? n / len : Vec3(0, 0, 0);
}

// The heights where the vertical line through (x, z) is inside `solid`; false when it misses it.
bool ColumnSpan(const NavGeometry::Solid& solid, float x, float z, float& bottom, float& top) {
  // The box is the overlap of three slabs, one per axis, and the line is clipped against each in
  // turn. The offset takes y as 0, so the clipped range comes out in world heights. For an upright
  // box with its centre at y = 1 and a half extent of 1, d is -1 and the range is 0 to 2.
  float lo = -1e30f, hi = 1e30f;
  const Vec3 offset = Vec3(x, 0, z) - solid.center;
  for (int i = 0; i < 3; ++i) {
    const float d = glm::dot(offset, solid.axes[i]);
    const float slope = solid.axes[i].y;
    const float e = solid.halfExtents[i];
    // The line runs parallel to this pair of faces, so it is either between them all the way or
    // misses the box; dividing by the slope would blow up.
    if (std::abs(slope) < 1e-6f) {
      if (std::abs(d) > e) return false;
      continue;
    }
    float t0 = (-e - d) / slope, t1 = (e - d) / slope;
    // An axis that points downwards has a negative slope, which swaps the entry and the exit.
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
  }
  if (lo > hi) return false;
  bottom = lo;
  top = hi;
  return true;
}

// Fills the voxel columns `solid` covers; its top is floor when it is walkable and flat enough.
void FillSolid(rcContext& ctx, rcHeightfield& hf, const NavGeometry::Solid& solid, float minUp,
               int mergeThreshold) {
  // Any of the three axes may be the upright one, pointing up or down, so a box lying on its side
  // is judged by the face that is really on top.
  float steepest = 0;  // how upright the most upright face is
  for (const Vec3& axis : solid.axes) steepest = std::max(steepest, std::abs(axis.y));
  const unsigned char area = solid.walkable && steepest > minUp ? RC_WALKABLE_AREA : RC_NULL_AREA;
  // Half the size of the world-aligned box around the solid; it limits the cells to visit. After
  // clamping to the grid, a solid wholly outside leaves an empty range.
  Vec3 extent(0, 0, 0);
  for (int i = 0; i < 3; ++i) extent += glm::abs(solid.axes[i]) * solid.halfExtents[i];
  const float inv = 1.0f / hf.cs;
  const int x0 = std::max(0, static_cast<int>(std::floor((solid.center.x - extent.x - hf.bmin[0]) * inv)));
  const int x1 =
      std::min(hf.width - 1, static_cast<int>(std::floor((solid.center.x + extent.x - hf.bmin[0]) * inv)));
  const int z0 = std::max(0, static_cast<int>(std::floor((solid.center.z - extent.z - hf.bmin[2]) * inv)));
  const int z1 =
      std::min(hf.height - 1, static_cast<int>(std::floor((solid.center.z + extent.z - hf.bmin[2]) * inv)));
  for (int iz = z0; iz <= z1; ++iz) {
    for (int ix = x0; ix <= x1; ++ix) {
      float bottom = 0, top = 0;
      // The column is sampled at the cell's centre, hence the half cell.
      const float x = hf.bmin[0] + (static_cast<float>(ix) + 0.5f) * hf.cs;
      const float z = hf.bmin[2] + (static_cast<float>(iz) + 0.5f) * hf.cs;
      if (!ColumnSpan(solid, x, z, bottom, top)) continue;
      // Quantised as the triangle rasteriser does, so equal tops merge.
      const int lo =
          std::clamp(static_cast<int>(std::floor((bottom - hf.bmin[1]) / hf.ch)), 0, RC_SPAN_MAX_HEIGHT);
      const int hi =
          std::clamp(static_cast<int>(std::ceil((top - hf.bmin[1]) / hf.ch)), lo + 1, RC_SPAN_MAX_HEIGHT);
      // Recast merges a new span with the ones it overlaps. If the new top is at most
      // mergeThreshold cells above the old one, the larger area id wins and floor stays floor; if
      // it is higher, the new span's area replaces the old. The order in which Bake adds solids
      // therefore matters.
      rcAddSpan(&ctx, hf, ix, iz, static_cast<unsigned short>(lo), static_cast<unsigned short>(hi), area,
                mergeThreshold);
    }
  }
}

}  // namespace

// --- geometry ---

void NavGeometry::AddBox(const Vec3 (&corners)[8], bool walkable) {
  // Bits 0, 1 and 2 of a corner's index select the side along each axis, so corners 1, 2 and 4 are
  // the neighbours of corner 0. The edges must be perpendicular, since ColumnSpan treats the axes
  // as independent slabs.
  Solid solid;
  for (const Vec3& c : corners) solid.center += c * 0.125f;
  for (int i = 0; i < 3; ++i) {
    const Vec3 edge = corners[1 << i] - corners[0];
    const float length = glm::length(edge);
    // A collapsed edge has no direction to normalise, so the matching world axis stands in, with a
    // half extent of next to nothing.
    solid.axes[i] = length > 1e-6f ? edge / length : Vec3(i == 0, i == 1, i == 2);
    solid.halfExtents[i] = length * 0.5f;
  }
  solid.walkable = walkable;
  solids.push_back(solid);
}

// The corners must run around the outline, as the quad is split along the diagonal from the first
// to the third. Only a, b and c decide the facing: (0,0,0), (1,0,0), (1,0,1) has a normal of -y,
// so that order is reversed.
void NavGeometry::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, bool walkable) {
  const int base = static_cast<int>(vertices.size() / 3);
  // Wound so that the normal points up: the slope test reads it.
  const bool up = TriangleNormal(a, b, c).y >= 0;
  const Vec3* order[4] = {&a, &b, &c, &d};
  if (!up) std::reverse(std::begin(order), std::end(order));
  for (const Vec3* v : order) {
    vertices.insert(vertices.end(), {v->x, v->y, v->z});
  }
  triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  const unsigned char area = walkable ? RC_WALKABLE_AREA : RC_NULL_AREA;
  // One area per triangle, so two per quad; Bake indexes them by triangle number.
  areas.insert(areas.end(), {area, area});
}

// Tells only whether something was marked walkable. Slope, clearance and agent radius are not
// considered, so Bake may still end up with no floor.
bool NavGeometry::HasWalkable() const {
  for (unsigned char a : areas) {
    if (a != RC_NULL_AREA) return true;
  }
  for (const Solid& s : solids) {
    if (s.walkable) return true;
  }
  return false;
}

// --- mesh ---

NavMeshImpl::~NavMeshImpl() {
  // Teardown runs against the order of creation: the crowd holds a reference to the query, and the
  // query points at the mesh.
  crowd.reset();
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

bool NavMeshImpl::Bake(const NavGeometry& g, const NavMeshSettings& s, std::string& error) {
  // Written as !(x > 0) so that a NaN is rejected too.
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 ||
      s.agentClimb < 0 || s.maxAgents <= 0 || !(s.maxAgentRadius > 0)) {
    error =
        "navigation settings: cellSize, cellHeight, agentHeight, maxAgents and maxAgentRadius must be "
        "positive, agentRadius and agentClimb not negative";
    return false;
  }
  const int nv = static_cast<int>(g.vertices.size() / 3);
  const int nt = static_cast<int>(g.triangles.size() / 3);

  // Walkable triangles steeper than the slope limit block instead.
  std::vector<unsigned char> areas = g.areas;
  // The upward part of a unit normal is the cosine of its slope. With maxSlope 45 the limit is
  // about 0.707, so a 50 degree ramp at 0.643 becomes blocking.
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
  // Rounding goes against the agent: height and radius up, climb down. A radius of 0.5 on 0.3
  // cells becomes 2 cells (0.6 m), and a climb of 0.5 on 0.2 cells becomes 2 (0.4 m).
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  // Region sizes are given as the side of a square in cells, while Recast wants its area: 8
  // becomes 64.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
  // Boxes have no entries in the vertex list, so the two extreme corners of each are added;
  // without them the grid could cut boxes off.
  std::vector<float> extremes = g.vertices;
  for (const NavGeometry::Solid& solid : g.solids) {
    Vec3 extent(0, 0, 0);
    for (int i = 0; i < 3; ++i) extent += glm::abs(solid.axes[i]) * solid.halfExtents[i];
    for (const Vec3& p : {solid.center - extent, solid.center + extent})
      extremes.insert(extremes.end(), {p.x, p.y, p.z});
  }
  rcCalcBounds(extremes.data(), static_cast<int>(extremes.size() / 3), cfg.bmin, cfg.bmax);
  // With a cell height of 0.2 and the lowest point at 0, a top at 0.4 now measures 2.5 cells and
  // rounds up to 3. Unshifted it would measure 2.0, where a tiny float error decides between 2 and
  // 3.
  cfg.bmin[1] -= cfg.ch * 0.5f;  // a floor at a whole number of cells would otherwise read one cell high
  cfg.bmax[1] += s.agentHeight;  // room for the clearance test above the highest floor
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  // Phase 1: voxelise the triangles and drop what agents cannot stand on.
  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = fmt::format("navigation: cannot allocate a {} x {} cell heightfield", cfg.width, cfg.height);
    return false;
  }
  if (nt > 0 && !rcRasterizeTriangles(&ctx, g.vertices.data(), nv, g.triangles.data(), areas.data(), nt,
                                      *solid, cfg.walkableClimb)) {
    error = "navigation: rasterising the level failed";
    return false;
  }
  // Boxes after the planes; blocking ones last, so that a blocker wins over floor beneath its top while
  // floor level with a blocker's top stays floor.
  for (const bool walkable : {true, false}) {
    for (const NavGeometry::Solid& box : g.solids) {
      if (box.walkable == walkable) FillSolid(ctx, *solid, box, minUp, cfg.walkableClimb);
    }
  }
  // This pass can turn blocked spans walkable when they lie within climbing height of floor below,
  // so it comes first. Run later, it could bring back spans the next two have removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  // Phase 2: keep the agent radius off walls, split the floor into regions.
  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  // Each step feeds on the one before, and the chain stops at the first failure. Erosion must
  // precede the distance field and the regions, so that they see only floor where an agent's
  // centre fits.
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "navigation: building the walkable regions failed";
    return false;
  }
  // The compact field holds what the later phases need, so the voxels can go early to keep peak
  // memory down.
  solid.reset();

  // Phase 3: region outlines, polygons and height detail.
  std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
  std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
  std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
  if (!contours || !pmesh || !dmesh ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
      !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh) ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = "navigation: building the mesh polygons failed";
    return false;
  }
  // Caught here because dtCreateNavMeshData also refuses a mesh without polygons, and its failure
  // is reported below as a mesh that is too large.
  if (pmesh->npolys == 0) {
    error = fmt::format(
        "navigation: no walkable area is left once the floor is kept {} m from walls and obstacles and "
        "{} m of clearance is required",
        s.agentRadius, s.agentHeight);
    return false;
  }
  // Recast leaves the flags at zero, and the filter would then reject every polygon.
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  // Phase 4: the Detour mesh, its query and the crowd.
  dtNavMeshCreateParams params{};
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
  // Detour takes these in metres, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = fmt::format(
        "navigation: the mesh is too large for one tile ({} vertices, at most 65535); use a "
        "larger cellSize or a smaller floor",
        pmesh->nverts);
    return false;
  }
  mesh = dtAllocNavMesh();
  // DT_TILE_FREE_DATA makes the mesh the owner of the data. If no mesh could be allocated, nobody
  // has taken it over and it is freed here.
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    if (!mesh) dtFree(data);
    error = "navigation: Detour refused the mesh data";
    return false;
  }
  query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, kQueryNodes))) {
    error = "navigation: cannot allocate the mesh query";
    return false;
  }
  const float r = s.maxAgentRadius;
  // The crowd keeps references to the query and the filter, so it sees the flags set just below,
  // and both must outlive it. With a maxAgentRadius of 0.5, walkers are placed on mesh within 1 m
  // sideways and 0.75 m up or down.
  crowd = std::make_unique<NavCrowd>(*query, filter, Vec3(r * 2, r * 1.5f, r * 2));
  filter.setIncludeFlags(kWalkFlag);
  filter.setExcludeFlags(0);
  polygons = pmesh->npolys;
  ComputeIslands();
  return true;
}

// Flood fills over the polygon links, giving each connected group its own number. If polygons 0
// and 1 are linked and 2 stands alone, they get 0, 0 and 1. Different numbers mean that no path
// joins two polygons, which can be told without a search.
void NavMeshImpl::ComputeIslands() {
  const dtNavMesh& m = *mesh;
  islands_.assign(static_cast<size_t>(m.getMaxTiles()), {});
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* tile = m.getTile(i);
    // -1 marks a polygon not yet reached; empty tile slots keep an empty list.
    if (tile && tile->header)
      islands_[static_cast<size_t>(i)].assign(static_cast<size_t>(tile->header->polyCount), -1);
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
      // A reference holds the polygon index in its lowest bits, so it can simply be added to the
      // tile's base.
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
            // Numbered when pushed rather than when popped, so no polygon enters the stack twice.
            slot = island;
            open.push_back(other);
          }
        }
      }
    }
  }
}

// Gives -1 for a null reference, before a mesh exists, or when the tile or polygon index is
// outside the table.
int NavMeshImpl::Island(dtPolyRef ref) const {
  if (!ref || !mesh) return -1;
  unsigned int salt = 0, it = 0, ip = 0;
  mesh->decodePolyId(ref, salt, it, ip);
  if (it >= islands_.size() || ip >= islands_[it].size()) return -1;
  return islands_[it][ip];
}

dtPolyRef NavMeshImpl::Nearest(const Vec3& point, const Vec3& halfExtents, Vec3& nearest) const {
  if (!query) return 0;
  dtPolyRef ref = 0;
  // Starts as the point itself because Detour leaves it alone when the box holds no polygon. The
  // call still succeeds then: 0 is returned and `nearest` becomes `point`. On a failed query
  // `nearest` is not touched.
  float out[3] = {point.x, point.y, point.z};
  if (dtStatusFailed(query->findNearestPoly(&point.x, &halfExtents.x, &filter, &ref, out))) return 0;
  nearest = ToVec3(out);
  return ref;
}

}  // namespace engine
