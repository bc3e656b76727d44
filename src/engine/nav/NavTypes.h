#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class TypeRegistry;

// How a navigation mesh is baked. Lengths in metres, angles in degrees.
struct NavMeshSettings {
  float cellSize = 0.25f;          // horizontal voxel size
  float cellHeight = 0.1f;         // vertical voxel size
  float agentRadius = 0.5f;        // walkable area is kept this far from walls and obstacles
  float agentHeight = 1.8f;        // clearance needed above the floor
  float agentClimb = 0.4f;         // highest step walked onto
  float maxSlope = 45.0f;          // steepest walkable floor
  float regionMinSize = 8;         // cells (per side); smaller isolated patches are dropped
  float regionMergeSize = 20;      // cells (per side); smaller regions merge into neighbours
  float edgeMaxLength = 12;        // metres; longer border edges are split
  float edgeMaxError = 1.3f;       // cells; how far a simplified border may stray from the voxels
  float detailSampleDistance = 6;  // cells; height detail sampling (0: no detail)
  float detailSampleMaxError = 1;  // cell heights
  // Static colliders (no Rigidbody above them, not triggers, not on a NavSurface or NavAgent object)
  // block the floor like NavObstacles.
  bool staticCollidersAreObstacles = true;
  // Crowd: at most this many agents at once (its storage grows with the agents placed, up to this);
  // the largest agent radius it plans for.
  int32_t maxAgents = 1024;
  float maxAgentRadius = 1.0f;
  // Half extents of the box searched around a requested destination for the nearest mesh point.
  Vec3 destinationSearchExtents{2, 2, 2};
};

enum class NavPathStatus : int32_t {
  Complete = 0,  // reaches the requested end
  Partial = 1,   // ends at the reachable point nearest to it
  Invalid = 2,   // no path (start or end off the mesh, or not connected)
};

// A planned path: the corners walked in order, from the start (on the mesh) to the end.
struct NavPath {
  std::vector<Vec3> corners;
  NavPathStatus status = NavPathStatus::Invalid;
  // Metres along the corners.
  float Length() const;
};

// Where a navigation raycast stopped.
struct NavRaycastHit {
  Vec3 position{0, 0, 0};  // the last point on the mesh along the ray
  Vec3 normal{0, 0, 0};    // the wall's normal (horizontal) when blocked
  float distance = 0;      // metres from the start
};

// Registers NavSurface, NavObstacle and NavAgent. Harmless to call more than once.
void RegisterNavTypes(TypeRegistry& registry);

}  // namespace engine
