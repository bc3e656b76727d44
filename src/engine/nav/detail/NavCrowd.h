#pragma once
// Internal to src/engine/nav: the walkers on one navigation mesh, moved once per fixed step.
//
// A walker plans its whole path when asked (the polygons in a corridor, and the corners of the
// straightened path from them). While no other walker is near it walks those corners directly: no
// query of the mesh at all, the corridor caught up with it about once a metre. Where walkers meet
// (within a few radii of each other: queues, doors, the reception) they walk through their corridors
// on the mesh, steer round each other (velocity sampling against the others' circles), keep apart and
// are pushed out of each other. The neighbour range follows each walker's size and speed, and the grid
// that finds neighbours follows the largest range in the crowd; storage grows with the walkers placed.
// Same calls in the same order give the same run: everything goes in slot order.

#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Math.h"

namespace engine {

struct NavWalkerParams {
  float radius = 0.5f;
  float height = 1.8f;
  float maxSpeed = 3.5f;         // metres per second (0: it brakes to a halt)
  float maxAcceleration = 8.0f;  // metres per second squared
};

enum class NavTargetState : uint8_t {
  None,     // no destination
  Pending,  // asked for; planned at the next update
  Valid,    // planned: walking it
  Failed,   // no path could be planned
};

class NavCrowd {
 public:
  static constexpr int kMaxNeighbours = 6;

  struct Walker {
    NavWalkerParams params;
    Vec3 pos{0, 0, 0};
    Vec3 vel{0, 0, 0};
    NavTargetState target = NavTargetState::None;
    bool partial = false;  // the path ends at the reachable point nearest to the target
    dtPolyRef targetRef = 0;
    Vec3 targetPos{0, 0, 0};
    dtPathCorridor corridor;
    // Corners still ahead (the last one the path's end when routeReachesEnd); route[next] is the next.
    std::vector<Vec3> route;
    std::vector<float> routeTail;  // metres from route[i] to the route's last corner
    size_t next = 0;
    bool routeReachesEnd = false;
    bool routeStale = true;     // the walker left its route (it met others): plan the corners again
    bool meeting = false;       // another walker is within the neighbour range
    int cornerAge = 0;          // steps left before the corners ahead are planned again (while meeting)
    Vec3 corridorPos{0, 0, 0};  // where the corridor last caught up with the walker
    float speed = 0;            // along the route while walking it directly
    int neighbours[kMaxNeighbours] = {};  // nearest first
    float neighbourD2[kMaxNeighbours] = {};
    int neighbourCount = 0;
    Vec3 desired{0, 0, 0};  // this step's wished velocity
    Vec3 chosen{0, 0, 0};   // after avoidance
    Vec3 push{0, 0, 0};
    Vec3 avoidTurn{0, 0, 0};    // the last sample's change to the wished velocity
    bool avoidSampled = false;  // it sampled at the last step it was on a collision course
  };

  // `placementExtents`: half extents of the box searched for the mesh under a walker being placed.
  NavCrowd(dtNavMeshQuery& query, const dtQueryFilter& filter, const Vec3& placementExtents);
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // Places a walker at the mesh point nearest `pos` (within the placement extents). The walker's slot,
  // or -1 when it is off the mesh.
  int Add(const Vec3& pos, const NavWalkerParams& params);
  void Remove(int slot);
  void SetParams(int slot, const NavWalkerParams& params);
  // The path to `pos` on polygon `ref` is planned at the next update (the old one is dropped now).
  bool RequestTarget(int slot, dtPolyRef ref, const Vec3& pos);
  // Forgets the target: the walker brakes to a halt.
  void ResetTarget(int slot);

  const Walker& Get(int slot) const {
    KEEPER_ASSERT(Holds(slot), "a walker slot that is out of range or free");
    return *walkers_[static_cast<size_t>(slot)];
  }
  // The polygon the walker stands on (as of the corridor's last catching up with it).
  dtPolyRef Poly(int slot) const;
  // Metres left along the corners ahead: exact when they reach the end, a lower bound otherwise.
  float RemainingDistance(int slot) const;

  void Update(float dt);

  int Count() const { return static_cast<int>(active_.size()); }

 private:
  Walker& Edit(int slot) {
    KEEPER_ASSERT(Holds(slot), "a walker slot that is out of range or free");
    return *walkers_[static_cast<size_t>(slot)];
  }
  // A slot the crowd listed itself (its active walkers, their neighbours): held by construction, so
  // the update's inner loops do not check it again.
  Walker& At(int slot) { return *walkers_[static_cast<size_t>(slot)]; }
  const Walker& At(int slot) const { return *walkers_[static_cast<size_t>(slot)]; }
  bool Holds(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < walkers_.size() && walkers_[static_cast<size_t>(slot)];
  }
  void Plan(Walker& w);
  void CatchUp(Walker& w);
  void BuildRoute(Walker& w);
  static void ClearRoute(Walker& w);
  static void MeasureRoute(Walker& w);
  void FindNeighbours();
  static void Keep(Walker& w, int other, float d2);
  void WalkRoute(Walker& w, float dt);
  void Steer(Walker& w);
  void Avoid(Walker& w, int slot);
  bool OnCollisionCourse(const Walker& w, const Walker& other) const;
  float Range(const Walker& w) const;

  dtNavMeshQuery& query_;
  const dtQueryFilter& filter_;
  Vec3 placementExtents_;
  dtObstacleAvoidanceQuery avoidance_;
  dtObstacleAvoidanceParams avoidanceParams_{};
  std::vector<std::unique_ptr<Walker>> walkers_;  // null: a free slot
  std::vector<int> free_;
  std::vector<int> active_;  // slots in use, ascending
  std::vector<int> meetingScratch_;
  uint64_t steps_ = 0;
  // The neighbour grid: the walkers sorted by cell (row by row).
  struct Probe {
    float x, y, z, reach, halfHeight;
    int slot;
  };
  std::vector<Probe> probes_;
  std::vector<int> bucketStart_;  // probes of cell b: [bucketStart_[b], bucketStart_[b + 1])
  std::vector<int> fill_;
  std::vector<uint32_t> bucketOf_;  // cells by place in active_
  std::vector<dtPolyRef> pathScratch_;
  std::vector<float> cornerScratch_;
  std::vector<unsigned char> flagScratch_;
};

}  // namespace engine
