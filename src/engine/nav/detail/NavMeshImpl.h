#pragma once
// Internal to src/engine/nav: the Detour objects behind NavMeshSystem. Never included by a public header.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/detail/NavCrowd.h"

namespace engine {

// What to bake, world space. Planes are triangles (one area each); boxes are solid: every voxel
// column they cover is filled from their bottom to their top, so no floor survives inside them.
struct NavGeometry {
  struct Solid {
    Vec3 center{0, 0, 0};
    Vec3 axes[3];  // unit axes
    Vec3 halfExtents{0, 0, 0};
    bool walkable = false;  // its top is floor (when not too steep)
  };
  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> triangles;   // three vertex indices per triangle
  std::vector<unsigned char> areas;
  std::vector<Solid> solids;

  // A box whose corner i is corners[i] (bit 0: +x, bit 1: +y, bit 2: +z).
  void AddBox(const Vec3 (&corners)[8], bool walkable);
  // The two triangles of a quad with corners in order around it.
  void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, bool walkable);
  bool HasWalkable() const;
};

struct NavMeshImpl {
  NavMeshImpl() = default;
  ~NavMeshImpl();
  NavMeshImpl(const NavMeshImpl&) = delete;
  NavMeshImpl& operator=(const NavMeshImpl&) = delete;

  // Bakes `geometry` with `settings` into mesh, query and crowd. False with `error` set when nothing
  // walkable remains or Recast/Detour refuse the data.
  bool Bake(const NavGeometry& geometry, const NavMeshSettings& settings, std::string& error);
  // The connected part of the mesh that `ref` belongs to; -1 for no polygon.
  int Island(dtPolyRef ref) const;
  // The polygon nearest to `point` within `halfExtents`, and the nearest point on it.
  dtPolyRef Nearest(const Vec3& point, const Vec3& halfExtents, Vec3& nearest) const;

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  std::unique_ptr<NavCrowd> crowd;
  dtQueryFilter filter;
  int polygons = 0;

 private:
  void ComputeIslands();
  std::vector<std::vector<int>> islands_;  // per tile index, per polygon index
};

class NavAgent;
// The crowd's parameters for `agent` (its radius capped at `maxAgentRadius`).
NavWalkerParams CrowdParams(const NavAgent& agent, float maxAgentRadius);

inline Vec3 ToVec3(const float* p) {
  return Vec3(p[0], p[1], p[2]);
}

}  // namespace engine
