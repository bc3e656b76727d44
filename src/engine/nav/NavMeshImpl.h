#pragma once
// Internal to src/engine/nav: the Detour objects behind NavMeshSystem. Never included by a public header.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavTypes.h"

namespace engine {

// Triangles to bake, world space; one area per triangle (walkable floor or blocked).
struct NavGeometry {
  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> triangles;   // three vertex indices per triangle
  std::vector<unsigned char> areas;

  // Adds the 12 triangles of a box whose corner i is corners[i] (bit 0: +x, bit 1: +y, bit 2: +z).
  void AddBox(const Vec3 (&corners)[8], bool walkable);
  // Adds the two triangles of a quad (counter-clockwise seen from above).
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
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  int polygons = 0;

 private:
  void ComputeIslands();
  std::vector<std::vector<int>> islands_;  // per tile index, per polygon index
};

class NavAgent;
// The crowd's parameters for `agent` (its radius capped at `maxAgentRadius`).
dtCrowdAgentParams CrowdParams(const NavAgent& agent, float maxAgentRadius);

inline Vec3 ToVec3(const float* p) { return Vec3(p[0], p[1], p[2]); }

}  // namespace engine
